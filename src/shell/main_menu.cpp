#include "shell/main_menu.h"

#include <array>

#include "drill/retest.h"
#include "editor/edit_menu.h"
#include "print/print_memory_pack.h"
#include "shell/instructions_screen.h"
#include "shell/restart_for_drill.h"
#include "ui/frames.h"
#include "ui/menu_screen.h"

namespace corvalin {
namespace {

ShellEntry exitProgram(Program&) { return ShellEntry::RunExitSequence; }

ShellEntry instructions(Program& program) {
    program.console.clearScreen();
    return showInstructions(program.console);
}

const std::array<MenuLine, 6> kChoices = {{
    {" 1 ", " BEGIN CORVALINDETH DRILL "},
    {" 2 ", " REVIEW MISSED VERSES/REFS "},
    {" 3 ", " PRINTOUT SELECTED MEMORY PAKs "},
    {" 4 ", " EDIT or CREATE MEMORY PAKs "},
    {" 5 ", " INSTRUCTIONS "},
    {" 6 ", " EXIT PROGRAM "},
}};
// What each choice runs, in the order of the lines above.
const std::array<ShellEntry (*)(Program&), 6> kFeatures = {
    restartForDrill, startRetest, printMemoryPack, enterPackEditor, instructions, exitProgram,
};

}  // namespace

void resetForMainMenu(Program& program) {
    program.random.seed(program.secondsOfDay());
    program.console.clearScreen();
    program.packFile.close();
    program.console.armExitKey();
}

ShellEntry enterMainMenu(Program& program) {
    resetForMainMenu(program);
    return showMainMenu(program.console);
}

ShellEntry showMainMenu(TextConsole& console) {
    drawMenu(console, "    M A I N   M E N U    ", 10, 27, kChoices);
    return ShellEntry::ReadMainSelection;
}

ShellEntry readMainSelection(Program& program) {
    TextConsole& console = program.console;
    console.setColour(Colour::Yellow, Colour::Black);
    drawFramedBox(console, 1, 79, 3, 23);
    console.setColour(Colour::Yellow, Colour::Black);
    const Key key = readMenuKey(console);
    console.setColour(Colour::Yellow, Colour::Black);
    const int choice = key.digitValue();
    if (choice < 1 || choice > static_cast<int>(kChoices.size())) {
        refusalTone(console);
        return ShellEntry::ReadMainSelection;
    }
    return kFeatures[choice - 1](program);
}

}  // namespace corvalin
