#include "shell/program.h"

namespace corvalin {

void discardProgramState(Program& program) {
    program.console.tone(0, 0);
    program.packFile.close();
    program.selectionKey.reset();
    program.store = VerseStore{};
    program.packName.clear();
    program.drill = DrillState{};
}

void initialiseProgram(Program& program) {
    program.console.initScreen();
    program.menuMode = MenuMode::Drill;
    program.console.setColour(14, 0);
}

}  // namespace corvalin
