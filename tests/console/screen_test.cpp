/*
 * Writes to a Screen and reads back its cells, rows and cursor, counting rows and columns from 1.
 * Several cases turn on the delayed wrap: filling column 80 starts no new row until another
 * character or a line end follows.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/text_console.h"

namespace corvalin {
namespace {

std::string row(const Screen& screen, int r) { return std::string(screen.rowText(r)); }

TEST(Screen, LineEndRightAfterColumn80MovesDownOneRow) {
    Screen screen;
    screen.moveCursor(5, 79);
    screen.write("ab");
    // 'b' has just filled column 80. Had the wrap been done at once, this line end would lead to
    // row 7.
    screen.lineEnd();
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cell(5, 80).character, 'b');
}

TEST(Screen, WrapsAfterColumn80) {
    Screen screen;
    screen.moveCursor(3, 80);
    screen.write("xy");
    EXPECT_EQ(screen.cell(3, 80).character, 'x');
    EXPECT_EQ(screen.cell(4, 1).character, 'y');
    EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(Screen, LineEndOnRow24ScrollsRowsOneTo24AndLeavesRow25) {
    Screen screen;
    screen.moveCursor(1, 1);
    screen.write("first");
    screen.moveCursor(2, 1);
    screen.write("second");
    screen.moveCursor(25, 1);
    screen.write("bottom");
    screen.moveCursor(24, 1);
    screen.write("last");
    // The text moves up instead of the cursor moving down: "second" goes to row 1, "last" to row
    // 23, and "first" is lost.
    screen.lineEnd();
    EXPECT_EQ(row(screen, 1).substr(0, 6), "second");
    EXPECT_EQ(row(screen, 23).substr(0, 4), "last");
    EXPECT_EQ(row(screen, 24), std::string(80, ' '));
    EXPECT_EQ(row(screen, 25).substr(0, 6), "bottom");
    EXPECT_EQ(screen.cursorRow(), 24);
}

TEST(Screen, FillingRow24DoesNotScrollButTheNextCharacterDoes) {
    Screen screen;
    screen.moveCursor(1, 1);
    screen.write("top");
    screen.moveCursor(24, 1);
    screen.write(std::string(80, '-'));
    EXPECT_EQ(row(screen, 1).substr(0, 3), "top");
    // The wrap left pending by the 80 dashes happens now, lifting them to row 23 and putting 'z'
    // at the start of the emptied row 24.
    screen.write("z");
    EXPECT_EQ(row(screen, 1).substr(0, 3), "   ");
    EXPECT_EQ(row(screen, 23), std::string(80, '-'));
    EXPECT_EQ(screen.cell(24, 1).character, 'z');
}

TEST(Screen, ClearUsesTheCurrentColours) {
    Screen screen;
    screen.setColours(14, 1);
    screen.write("x");
    screen.clear();
    // Nothing was written to this cell, so its colours come from clear().
    EXPECT_EQ(screen.cell(10, 10), (Cell{' ', 14, 1}));
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, ColoursStayInTheirRanges) {
    Screen screen;
    screen.setColours(15, 7);
    screen.write("a");
    screen.setForeground(0);
    screen.write("b");
    EXPECT_EQ(screen.cell(1, 1), (Cell{'a', 15, 7}));
    EXPECT_EQ(screen.cell(1, 2), (Cell{'b', 0, 7}));
}

TEST(NumberText, BlankOrMinusDigitsAndOneBlank) {
    const struct {
        std::int16_t n;
        const char* text;
    } cases[] = {{5, " 5 "},     {-5, "-5 "},        {0, " 0 "},
                 {120, " 120 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    // The lowest value is among the cases because its magnitude, 32768, does not fit std::int16_t.
    for (const auto& c : cases) EXPECT_EQ(numberText(c.n), c.text);
}

}  // namespace
}  // namespace corvalin
