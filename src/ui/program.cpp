#include "ui/program.h"

namespace corvalin {

void discardProgramState(Program& program) {
    program.console.tone(0, 0);
    program.packFile.close();
    program.store = VerseStore{};
    program.packName.clear();
    program.drill = DrillState{};
}

void initialiseProgram(Program& program) {
    program.console.initScreen();
    program.console.setColour(Colour::Yellow, Colour::Black);
}

}  // namespace corvalin
