#include "shell/restart_for_drill.h"

#include "packs/choose_pack.h"
#include "shell/main_menu.h"

namespace corvalin {

ShellEntry restartForDrill(Program& program) {
    program.console.clearScreen();
    discardProgramState(program);
    initialiseProgram(program);
    resetForMainMenu(program);
    if (choosePack(program) == PackChoice::BackToMainMenu) return ShellEntry::ShowMainMenu;
    // The drill itself comes next; until then a loaded pack leads back to the menu.
    return ShellEntry::ShowMainMenu;
}

}  // namespace corvalin
