#include "shell/instructions_screen.h"

#include <array>

#include "ui/frames.h"

namespace corvalin {
namespace {

constexpr std::array<const char*, 15> kText = {
    "                                                                ",
    "                     CORVALINDETH INSTRUCTIONS                  ",
    "                                                                ",
    "  This program has been designed to help you memorize the Word  ",
    "  of God.  You can work from REFERENCE to VERSE or from VERSE   ",
    "  to REFERENCE.  If choosing the reference to verse mode, the   ",
    "  reference will appear on the screen while you say the verse   ",
    "  outloud; the same is true for verse to reference. Then press  ",
    "  any key to see the correct answer.  You will be asked to in-  ",
    "  put whether you answered correctly.  All missed verses can    ",
    "  be retested from the Main Menu.  An INSTANT review of a verse ",
    "  is also available. May this program build you up in the faith ",
    "  and in the knowledge of the Son of God -- Jesus Christ.       ",
    "                                                                ",
    "                                                                ",
};

}  // namespace

ShellEntry showInstructions(TextConsole& console) {
    console.clearScreen();
    console.setStyle(kScreenStyle);
    int row = 4;
    for (const char* text : kText) {
        console.moveCursor(row++, 9);
        console.writeLine(text);
    }
    drawFramedBox(console, 8, 73, 3, 19);
    // The prompt is written black on black: the screen waits without showing it.
    console.setColour(Colour::Black);
    waitAnyKey(console);
    console.setStyle(kScreenStyle);
    return ShellEntry::EnterMainMenu;
}

}  // namespace corvalin
