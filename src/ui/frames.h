#pragma once

#include "console/key.h"
#include "console/text_console.h"

namespace corvalin {

// A double-line frame in the current colour; inside and outside are left as they are.
void drawFramedBox(TextConsole& console, int left, int right, int top, int bottom);

// " Press any key to continue, or F1 to exit " on row 23; waits for a key and clicks.
Key waitAnyKey(TextConsole& console);
// The same prompt's text in its place, without waiting: the next screen waits there.
void writeAnyKeyPrompt(TextConsole& console);
// " Press selection to continue, or F1 to exit " on row 23; waits for a key and clicks.
Key readMenuKey(TextConsole& console);

// A row blanked, then the text in its middle, in the screen's style.
void writeCentred(TextConsole& console, int row, std::string_view text);

// A very short 500 Hz pulse.
void keyClick(TextConsole& console, double ticks);
// The low tone of a refused menu key.
void refusalTone(TextConsole& console);

}  // namespace corvalin
