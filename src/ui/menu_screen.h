#pragma once

#include <span>

#include "console/text_console.h"

namespace corvalin {

struct MenuLine {
    const char* number;
    const char* text;
};

// A menu on a cleared screen: the title framed at rows 5 to 7, then the choices every second
// row from `firstRow`, number and text each written in yellow on black.
void drawMenu(TextConsole& console, const char* title, int firstRow, int column,
              std::span<const MenuLine> lines);

}  // namespace corvalin
