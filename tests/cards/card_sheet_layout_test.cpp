/*
 * Checks the geometry of a sheet of cards, in millimetres and on both papers: fronts that touch
 * without overlapping, backs that mirror them, cut marks that stay clear of the cards yet line up
 * with their edges, and the number of sheets. The parameterised tests build the layout from the
 * paper they are given and compare its boxes with one another and with the page.
 */
#include "cards/card_sheet_layout.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

// Edges count as inside, so a cut mark that merely touches a card fails.
bool inside(const PageBox& box, double x, double y) {
    return x >= box.x && x <= box.x + box.width && y >= box.y && y <= box.y + box.height;
}

// The comparisons are strict, so boxes sharing only an edge do not overlap: with one from 0 to 85
// and the next from 85 to 170, 85 < 85 is false.
bool overlap(const PageBox& a, const PageBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class CardSheetLayoutTest : public ::testing::TestWithParam<Paper> {};

TEST_P(CardSheetLayoutTest, TenBusinessCardsEdgeToEdgeOnThePage) {
    const CardSheetLayout layout(GetParam());
    const PaperSize page = layout.page();
    for (int n = 0; n < CardSheetLayout::cardsPerSheet; ++n) {
        const PageBox card = layout.front(n);
        EXPECT_DOUBLE_EQ(card.width, 85);
        EXPECT_DOUBLE_EQ(card.height, 55);
        EXPECT_GE(card.x, 0);
        EXPECT_GE(card.y, 0);
        EXPECT_LE(card.x + card.width, page.width);
        EXPECT_LE(card.y + card.height, page.height);
        // Comparing with the earlier cards alone covers each pair once.
        for (int other = 0; other < n; ++other)
            EXPECT_FALSE(overlap(card, layout.front(other))) << n << other;
    }
    // Row by row: the second card beside the first, the third below it.
    EXPECT_DOUBLE_EQ(layout.front(1).x, layout.front(0).x + 85);
    EXPECT_DOUBLE_EQ(layout.front(2).y, layout.front(0).y + 55);
}

// Turned over along the long edge, a page's left is the other side's right.
TEST_P(CardSheetLayoutTest, EachBackIsBehindItsFront) {
    const CardSheetLayout layout(GetParam());
    for (int n = 0; n < CardSheetLayout::cardsPerSheet; ++n) {
        const PageBox front = layout.front(n);
        const PageBox back = layout.back(n);
        // On A4, 210 wide, two columns of 85 leave 20 at each side: a front at 20 has its back at
        // 210 - 20 - 85 = 105, where the second column starts. Below, n ^ 1 swaps 0 with 1, 2 with
        // 3 and so on, which is the neighbour in the row.
        EXPECT_DOUBLE_EQ(back.x, layout.page().width - front.x - front.width) << n;
        EXPECT_DOUBLE_EQ(back.y, front.y) << n;
        // In the other column, the mirror being on the page's centre line.
        EXPECT_DOUBLE_EQ(back.x, layout.front(n ^ 1).x) << n;
    }
}

TEST_P(CardSheetLayoutTest, CutMarksAreOnThePageOutsideEveryCardAndLineUpWithTheCuts) {
    const CardSheetLayout layout(GetParam());
    const std::vector<CutMark> marks = layout.cutMarks();
    // Six cuts across and three down, marked at both ends.
    EXPECT_EQ(marks.size(), 2u * (6 + 3));
    for (const CutMark& mark : marks) {
        for (const auto& [x, y] : {std::pair{mark.x1, mark.y1}, std::pair{mark.x2, mark.y2}}) {
            EXPECT_GE(x, 0);
            EXPECT_GE(y, 0);
            EXPECT_LE(x, layout.page().width);
            EXPECT_LE(y, layout.page().height);
            for (int n = 0; n < CardSheetLayout::cardsPerSheet; ++n)
                EXPECT_FALSE(inside(layout.front(n), x, y));
        }
        // A mark whose ends share their y belongs to a horizontal cut and is judged by y, the
        // others by x.
        const bool across = mark.y1 == mark.y2;
        const double at = across ? mark.y1 : mark.x1;
        bool onACut = false;
        for (int n = 0; n < CardSheetLayout::cardsPerSheet; ++n) {
            const PageBox card = layout.front(n);
            // Compared exactly, so the marks must come out as the very same doubles as the card
            // edges.
            onACut = onACut || (across ? at == card.y || at == card.y + card.height
                                       : at == card.x || at == card.x + card.width);
        }
        EXPECT_TRUE(onACut) << mark.x1 << "," << mark.y1;
    }
}

// GoogleTest builds the test names from these, so each must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Papers, CardSheetLayoutTest, ::testing::Values(Paper::A4, Paper::Letter),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// The count rounds up: an eleventh card opens a second sheet, while 120 fill exactly twelve.
TEST(CardSheetLayout, TenCardsASheet) {
    EXPECT_EQ(sheetCount(1), 1u);
    EXPECT_EQ(sheetCount(10), 1u);
    EXPECT_EQ(sheetCount(11), 2u);
    EXPECT_EQ(sheetCount(120), 12u);
}

}  // namespace
}  // namespace corvalin
