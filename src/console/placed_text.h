#pragma once

#include <span>
#include <string_view>

#include "console/colour.h"
#include "console/text_console.h"

namespace corvalin {

// A text at its place on the screen: a screen that is a layout of fixed texts is a table of
// these.
struct PlacedText {
    int row;
    int column;
    std::string_view text;
    bool endsLine = false;  // written as a line: the cursor goes on to the next row
};

// Writes each text at its place, in `style`.
void writePlaced(TextConsole& console, std::span<const PlacedText> texts, Style style = kScreenStyle);

}  // namespace corvalin
