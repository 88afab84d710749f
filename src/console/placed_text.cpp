#include "console/placed_text.h"

namespace corvalin {

void writePlaced(TextConsole& console, std::span<const PlacedText> texts, Style style) {
    console.setStyle(style);
    for (const PlacedText& placed : texts) {
        console.moveCursor(placed.row, placed.column);
        if (placed.endsLine) {
            console.writeLine(placed.text);
        } else {
            console.write(placed.text);
        }
    }
}

}  // namespace corvalin
