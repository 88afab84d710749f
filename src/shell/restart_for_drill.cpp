#include "shell/restart_for_drill.h"

#include "drill/direction_menu.h"
#include "shell/main_menu.h"
#include "ui/choose_pack.h"

namespace corvalin {

ShellEntry restartForDrill(Program& program) {
    program.console.clearScreen();
    discardProgramState(program);
    initialiseProgram(program);
    resetForMainMenu(program);
    if (choosePack(program) == PackChoice::BackToMainMenu) return ShellEntry::ShowMainMenu;
    program.console.clearScreen();
    program.store.refToVerseStatus.fill(CardStatus::NotAsked);
    program.store.verseToRefStatus.fill(CardStatus::NotAsked);
    return startDrill(program);
}

}  // namespace corvalin
