#include "console/screen.h"

#include <algorithm>

namespace corvalin {

Screen::Screen() { clear(); }

std::string_view Screen::rowText(int row) const {
    for (int c = 0; c < columns; ++c) rowTextBuffer_[c] = static_cast<char>(cells_[row - 1][c].character);
    return {rowTextBuffer_.data(), rowTextBuffer_.size()};
}

void Screen::clear() {
    const Cell blank{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    for (auto& line : cells_) line.fill(blank);
    row_ = 1;
    column_ = 1;
    pendingWrap_ = false;
}

void Screen::setColours(int foreground, int background) {
    foreground_ = foreground & 15;
    background_ = background & 7;
}

void Screen::setForeground(int foreground) { foreground_ = foreground & 15; }

void Screen::moveCursor(int row, int column) {
    row_ = std::clamp(row, 1, rows);
    column_ = std::clamp(column, 1, columns);
    pendingWrap_ = false;
}

int Screen::cursorRow() const { return pendingWrap_ ? std::min(row_ + 1, lastScrollingRow) : row_; }

int Screen::cursorColumn() const { return pendingWrap_ ? 1 : column_; }

void Screen::advanceRow() {
    if (row_ < lastScrollingRow) {
        ++row_;
        return;
    }
    std::move(cells_.begin() + 1, cells_.begin() + lastScrollingRow, cells_.begin());
    const Cell blank{' ', static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    cells_[lastScrollingRow - 1].fill(blank);
    row_ = lastScrollingRow;
}

void Screen::put(std::uint8_t character) {
    if (pendingWrap_) {
        pendingWrap_ = false;
        advanceRow();
        column_ = 1;
    }
    cells_[row_ - 1][column_ - 1] =
        Cell{character, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
    if (column_ == columns) {
        pendingWrap_ = true;
    } else {
        ++column_;
    }
}

void Screen::write(std::string_view text) {
    for (char c : text) put(static_cast<std::uint8_t>(c));
}

void Screen::lineEnd() {
    pendingWrap_ = false;
    advanceRow();
    column_ = 1;
}

}  // namespace corvalin
