#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace corvalin {

struct Cell {
    std::uint8_t character = ' ';  // code page 437
    std::uint8_t foreground = 7;   // 0-15
    std::uint8_t background = 0;   // 0-7
    bool operator==(const Cell&) const = default;
};

// The 80 by 25 colour text screen and its writing rules. Rows and columns are 1-based.
// Rows 1 to 24 scroll; row 25 is never written by text output.
class Screen {
public:
    static constexpr int rows = 25;
    static constexpr int columns = 80;
    static constexpr int lastScrollingRow = 24;

    Screen();

    const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
    std::string_view rowText(int row) const;  // the characters of a row, for tests and diagnosis

    void clear();  // every cell blank in the current colours, cursor at 1,1
    void setColours(int foreground, int background);
    void setForeground(int foreground);
    int foreground() const { return foreground_; }
    int background() const { return background_; }

    void moveCursor(int row, int column);
    int cursorRow() const;
    int cursorColumn() const;
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    bool cursorVisible() const { return cursorVisible_; }

    void put(std::uint8_t character);  // writes and advances, wrapping after column 80
    void write(std::string_view text);
    void lineEnd();  // column 1 of the next row, scrolling at row 24

private:
    void advanceRow();

    std::array<std::array<Cell, columns>, rows> cells_;
    mutable std::array<char, columns> rowTextBuffer_{};
    int row_ = 1;
    int column_ = 1;
    // Set after a character lands in column 80: the next character or line end moves down first,
    // so a line end right after column 80 moves down one row only.
    bool pendingWrap_ = false;
    int foreground_ = 7;
    int background_ = 0;
    bool cursorVisible_ = false;
};

}  // namespace corvalin
