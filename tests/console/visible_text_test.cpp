/*
 * Checks that visibleText leaves printable UTF-8 as it is and spells out control characters and
 * invalid bytes as escapes.
 */
#include "console/visible_text.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

TEST(VisibleText, WritesEveryControlAndEveryByteThatIsNoUtf8AsAnEscape) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"John 3:16 \xE2\x80\x94 \xC3\xA9", "John 3:16 \xE2\x80\x94 \xC3\xA9"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\tb\nc\rd", "a\\x09b\\x0ac\\x0dd"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
        {"csi \xC2\x9B"
         "31m",
         "csi \\u009b31m"},
        {"lone \x9B and \xC3(", "lone \\x9b and \\xc3("},
    };
    for (const auto& c : cases) EXPECT_EQ(visibleText(c.text), c.shown) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace corvalin
