#include "shell/title_screen.h"

#include <array>

#include "console/placed_text.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

// "Corvalindeth" in block letters: dark shade for the strokes, a light line on their right
// edges and underscores on their tops. Rows 2 to 11, each from column 3.
constexpr std::array<const char*, 10> kBanner = {
    "  ______                                                                  ",
    " _\xB2\xB2\xB2\xB2\xB2\xB2\xB3                                                                 ",
    "_\xB2\xB2\xB3                                                                      ",
    "\xB2\xB2\xB3                                                                       ",
    "\xB2\xB2\xB3        __   _ _   _  _   __   _     _     ___      _   __    _    _    ",
    "\xB2\xB2\xB3       _\xB2\xB2\xB3  \xB2\xB3\xB2\xB3  \xB2\xB3 \xB2\xB3  \xB2\xB2\xB3  \xB2\xB3    "
    "\xB2\xB3    \xB2\xB2\xB2\xB3   __\xB2\xB3 _\xB2\xB2\xB3  _\xB2\xB3   \xB2\xB3    ",
    "\xB2\xB2\xB3       \xB2\xB3 \xB2\xB3 \xB2\xB2\xB3\xB2\xB3 \xB2\xB3 \xB2\xB3  __\xB2\xB3 \xB2\xB3    _   "
    "  \xB2\xB3 \xB2\xB3 _\xB2\xB2\xB2\xB3 \xB2\xB3_\xB2\xB3 \xB2\xB2\xB2\xB3  \xB2\xB3_   ",
    "\xB2\xB2\xB3       \xB2\xB3 \xB2\xB3 \xB2\xB3    \xB2\xB3_\xB2\xB3 _\xB2\xB2\xB2\xB3 \xB2\xB3    "
    "\xB2\xB3    \xB2\xB3 \xB2\xB3 \xB2\xB3 \xB2\xB3 \xB2\xB2\xB2\xB2\xB3  \xB2\xB3   \xB2\xB2\xB2\xB3  ",
    " \xB2\xB2\xB3____  \xB2\xB3_\xB2\xB3 \xB2\xB3     \xB2\xB2\xB3  \xB2\xB3_\xB2\xB3 \xB2\xB3_   \xB2\xB3  "
    "  \xB2\xB3 \xB2\xB3 \xB2\xB3_\xB2\xB3 \xB2\xB3_    \xB2\xB3   \xB2\xB3 \xB2\xB3 ",
    "  \xB2\xB2\xB2\xB2\xB2\xB2\xB3  \xB2\xB2\xB3  \xB2\xB3     \xB2\xB2\xB3   \xB2\xB2\xB2\xB3  "
    "\xB2\xB2\xB3  \xB2\xB3    \xB2\xB3 \xB2\xB3  \xB2\xB2\xB2\xB3  \xB2\xB2\xB3    \xB2\xB3  \xB2\xB3 "
    "\xB2\xB3 ",
};

// Each text has exactly the length that keeps it inside the frame (75, or 77 on row 22).
constexpr std::array<PlacedText, 11> kLines = {{
    {12, 3, "                                                                           "},
    {13, 3, "                             Version 2.02                                  "},
    {14, 3, "                         A Corvalindeth Program                            "},
    {15, 3, "          corvalin - a free program for memorising Holy Scripture          "},
    {16, 3, "                                                                           "},
    {17, 3, "   Hide the Word in your heart: drill the verses of a memory pack in both  "},
    {18, 3, "   directions, from the reference to the verse and from the verse to the   "},
    {19, 3, "   reference, retest the ones you missed, print your packs, and make new   "},
    {20, 3, "   ones card by card. Free for all to use, to copy and to give away.       "},
    {21, 3, "                                                                           "},
    {22, 2, "     Read the README that comes with corvalin for its keys and settings.     "},
}};

}  // namespace

ShellEntry showTitleScreen(TextConsole& console) {
    console.clearScreen();
    console.setStyle(kScreenStyle);
    drawFramedBox(console, 1, 80, 1, 23);
    int row = 2;
    for (const char* text : kBanner) {
        console.moveCursor(row++, 3);
        console.write(text);
    }
    writePlaced(console, kLines);
    waitAnyKey(console);
    return ShellEntry::EnterMainMenu;
}

}  // namespace corvalin
