#include "shell/restart_for_drill.h"

#include "drill/question_cycle.h"
#include "ui/choose_pack.h"

namespace corvalin {

ShellEntry restartForDrill(Program& program) {
    program.console.clearScreen();
    discardProgramState(program);
    initialiseProgram(program);
    resetForMainMenu(program);
    if (choosePack(program.console, program.packFolder, program.pack) == PackChoice::BackToMainMenu) {
        return ShellEntry::ShowMainMenu;
    }
    program.console.clearScreen();
    program.drill.refToVerseStatus.fill(CardStatus::NotAsked);
    program.drill.verseToRefStatus.fill(CardStatus::NotAsked);
    DrillTools tools = program.drillTools();
    startDrill(tools);
    return ShellEntry::ShowMainMenu;
}

}  // namespace corvalin
