#include "cards/card_sheet_layout.h"

#include <algorithm>

namespace corvalin {
namespace {

constexpr double kMarkGap = 1;      // between a mark and the cards, so a cut a little off shows none
constexpr double kLongestMark = 6;  // where the margin is wide enough

}  // namespace

CardSheetLayout::CardSheetLayout(Paper paper)
    : page_(sizeOf(paper)),
      left_((page_.width - columns * cardWidth) / 2),
      top_((page_.height - rows * cardHeight) / 2) {}

PageBox CardSheetLayout::front(int n) const {
    const int row = n / columns;
    return {left_ + (n % columns) * cardWidth, top_ + row * cardHeight, cardWidth, cardHeight};
}

PageBox CardSheetLayout::back(int n) const {
    PageBox box = front(n);
    box.x = page_.width - box.x - box.width;
    return box;
}

std::vector<CutMark> CardSheetLayout::cutMarks() const {
    std::vector<CutMark> marks;
    const double right = left_ + columns * cardWidth;
    const double bottom = top_ + rows * cardHeight;
    // The margins of Letter above and below the cards leave room for short marks only.
    const double across = std::min(kLongestMark, left_ - kMarkGap);
    const double down = std::min(kLongestMark, top_ - kMarkGap);
    for (int row = 0; row <= rows && across > 0; ++row) {
        const double y = top_ + row * cardHeight;
        marks.push_back({left_ - kMarkGap - across, y, left_ - kMarkGap, y});
        marks.push_back({right + kMarkGap, y, right + kMarkGap + across, y});
    }
    for (int column = 0; column <= columns && down > 0; ++column) {
        const double x = left_ + column * cardWidth;
        marks.push_back({x, top_ - kMarkGap - down, x, top_ - kMarkGap});
        marks.push_back({x, bottom + kMarkGap, x, bottom + kMarkGap + down});
    }
    return marks;
}

std::size_t sheetCount(std::size_t cards) {
    return (cards + CardSheetLayout::cardsPerSheet - 1) / CardSheetLayout::cardsPerSheet;
}

}  // namespace corvalin
