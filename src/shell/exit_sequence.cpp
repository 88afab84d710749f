#include "shell/exit_sequence.h"

namespace corvalin {

void runExitSequence(Program& program) {
    discardProgramState(program);
    TextConsole& console = program.console;
    console.initScreen();
    console.setColour(Colour::Yellow, Colour::Black);
    console.clearScreen();
    console.moveCursor(9, 22);
    console.write("May the Lord of peace Himself give ");
    console.moveCursor(10, 22);
    console.write("you peace at all times and in every ");
    console.moveCursor(11, 22);
    console.writeLine("way.  The Lord be with You.");
    console.setColour(Colour::Yellow, Colour::Black);
}

}  // namespace corvalin
