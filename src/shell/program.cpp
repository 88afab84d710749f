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

}  // namespace corvalin
