#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace corvalin {
namespace {

TEST(Utf8Decoding, TakesValidTextAndRefusesTheRest) {
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x80\x9C\xF0\x9F\x98\x80"), U"a\u00E9\u201C\U0001F600");
    EXPECT_TRUE(isUtf8("a\xC3\xA9\xE2\x80\x9C\xF0\x9F\x98\x80"));
    for (const std::string invalid : {"\x80", "\xC3", "\xC3\x28", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                                      "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF"}) {
        EXPECT_FALSE(decodeUtf8(invalid).has_value()) << testing::PrintToString(invalid);
        EXPECT_FALSE(isUtf8("ok " + invalid)) << testing::PrintToString(invalid);
    }
}

TEST(Utf8Decoding, LeavesThePlaceOfAnInvalidCharacterAlone) {
    std::size_t at = 1;
    EXPECT_EQ(decodeUtf8Character("a\xC3(", at), std::nullopt);
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(decodeUtf8Character("a\xC3\xA9", at), U'\u00E9');
    EXPECT_EQ(at, 3u);
}

TEST(Utf8Encoding, EncodesEachLength) {
    EXPECT_EQ(utf8Encode(U'A') + utf8Encode(U'\u00E9') + utf8Encode(U'\u2554') + utf8Encode(U'\U0001F600'),
              "A\xC3\xA9\xE2\x95\x94\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace corvalin
