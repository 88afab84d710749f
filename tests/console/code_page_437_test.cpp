#include "console/code_page_437.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

TEST(CodePage437, KnownGlyphs) {
    const struct {
        std::uint8_t byte;
        char32_t unicode;
    } cases[] = {
        {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
        {0x5C, U'\\'},     {0x7F, U'\u2302'}, {0x82, U'\u00E9'}, {0x9E, U'\u20A7'}, {0xB2, U'\u2593'},
        {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xBC, U'\u255D'}, {0xC8, U'\u255A'},
        {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437ToUnicode(c.byte), c.unicode) << int(c.byte);
}

TEST(CodePage437, EveryByteComesBackFromItsCharacter) {
    for (int byte = 1; byte < 256; ++byte) {
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte) << byte;
    }
    EXPECT_EQ(unicodeToCp437(U' '), 0x20);  // never the NUL byte, which also shows as a blank
    EXPECT_FALSE(unicodeToCp437(U'\u4E2D').has_value());
    EXPECT_FALSE(unicodeToCp437(U'\u201C').has_value());
}

TEST(CodePage437, ConvertsTextToUtf8) {
    EXPECT_EQ(cp437ToUtf8("John 3:16"), "John 3:16");
    EXPECT_EQ(cp437ToUtf8("\x82\xB3\xC9"), "\u00E9\u2502\u2554");
    // Runs of plain ASCII between others, control codes and DEL among them, at either end.
    EXPECT_EQ(cp437ToUtf8("\x01Ps 1:1\x7F"
                          "a\x82"),
              "\u263APs 1:1\u2302a\u00E9");
}

}  // namespace
}  // namespace corvalin
