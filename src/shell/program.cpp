#include "shell/program.h"

namespace corvalin {

void discardProgramState(Program& program) {
    program.console.tone(0, 0);
    program.pack.file.close();
    program.pack = LoadedPack{};
    program.drill = DrillSession{};
}

void initialiseProgram(Program& program) {
    program.console.initScreen();
    program.console.setStyle(kScreenStyle);
}

void resetForMainMenu(Program& program) {
    program.draws.seed(program.secondsOfDay());
    program.console.clearScreen();
    program.pack.file.close();
    program.console.armExitKey();
}

}  // namespace corvalin
