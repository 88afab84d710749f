#include "ui/menu_screen.h"

#include "ui/frames.h"

namespace corvalin {

void drawMenu(TextConsole& console, const char* title, int firstRow, int column,
              std::span<const MenuLine> lines) {
    console.clearScreen();
    console.moveCursor(6, 28);
    console.setStyle(kScreenStyle);
    console.writeLine(title);
    drawFramedBox(console, 27, 53, 5, 7);
    int row = firstRow;
    for (const MenuLine& line : lines) {
        console.moveCursor(row, column);
        console.write(line.number);
        console.write(line.text);
        row += 2;
    }
}

}  // namespace corvalin
