/*
 * Checks that htmlOfLines and linesOfHtml undo each other, and that linesOfHtml also reads HTML in
 * forms that htmlOfLines does not write.
 */
#include "commands/html_lines.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

using Lines = std::vector<std::string>;

TEST(HtmlLines, ShowEachLineAsItIs) {
    // The empty last line must survive the way back, so the HTML has to end in a line break.
    const Lines lines = {"<br>", "", "&amp; & &lt;", "  a < b > c  ", ""};
    const std::string html = htmlOfLines(lines);
    EXPECT_EQ(html, "&lt;br&gt;<br><br>&amp;amp; &amp; &amp;lt;<br>  a &lt; b &gt; c  <br>");
    EXPECT_EQ(linesOfHtml(html), lines);
    // Empty HTML is one empty line, not an empty list.
    EXPECT_EQ(linesOfHtml(""), Lines{""});
}

TEST(HtmlLines, ReadLineBreaksInAnyFormAndLeaveOtherHtmlAsItStands) {
    const struct {
        std::string html;
        Lines lines;
    } cases[] = {
        {"a<BR>b<br/>c<Br />d", {"a", "b", "c", "d"}},
        {"<b>bold</b>&nbsp;&lt;br&gt;&amp", {"<b>bold</b>&nbsp;<br>&amp"}},
        {"<br", {"<br"}},
        {"one\ntwo\r\nthree", {"one two  three"}},  // a line end in HTML is a blank
    };
    for (const auto& c : cases) EXPECT_EQ(linesOfHtml(c.html), c.lines) << c.html;
}

}  // namespace
}  // namespace corvalin
