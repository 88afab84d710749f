#include "shell/menu_screen.h"

#include "shell/frames.h"

namespace corvalin {

void drawMenu(TextConsole& console, const char* title, int firstRow, int column,
              std::span<const MenuLine> lines) {
    console.clearScreen();
    console.moveCursor(6, 28);
    console.setColour(14, 0);
    console.writeLine(title);
    console.setColour(14, 0);
    drawFramedBox(console, 27, 53, 5, 7);
    int row = firstRow;
    for (const MenuLine& line : lines) {
        console.moveCursor(row, column);
        console.setColour(14, 0);
        console.write(line.number);
        console.setColour(14, 0);
        console.write(line.text);
        row += 2;
    }
}

}  // namespace corvalin
