#pragma once

#include <cstddef>
#include <vector>

#include "cards/paper.h"

namespace corvalin {

inline constexpr double pointsPerMillimetre = 72.0 / 25.4;

// A rectangle on a page, in millimetres from its top left corner.
struct PageBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A short line on a page that shows where to cut, in millimetres from its top left corner.
struct CutMark {
    double x1, y1, x2, y2;
};

// Where pocket cards go on a sheet: 85 by 55 mm (a business card), ten to a sheet in two columns
// of five, edge to edge, so that each cut serves two cards, and centred on the paper. A sheet is
// printed on both sides: the fronts on one page, and the backs on the next, mirrored left to
// right, so that printed two-sided along the long edge each back lands behind its front.
class CardSheetLayout {
public:
    static constexpr double cardWidth = 85;
    static constexpr double cardHeight = 55;
    static constexpr int columns = 2;
    static constexpr int rows = 5;
    static constexpr int cardsPerSheet = columns * rows;

    explicit CardSheetLayout(Paper paper);

    PaperSize page() const { return page_; }
    // Card `n` of a sheet (0 to 9, row by row) on the page of fronts, and on the page of backs.
    PageBox front(int n) const;
    PageBox back(int n) const;
    // The marks of every cut, outside the cards, as long as the margin allows.
    std::vector<CutMark> cutMarks() const;

private:
    PaperSize page_;
    double left_;  // the margins of the block of cards
    double top_;
};

// The sheets that `cards` cards take; each is two pages, fronts and backs.
std::size_t sheetCount(std::size_t cards);

}  // namespace corvalin
