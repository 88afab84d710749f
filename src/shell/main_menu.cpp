#include "shell/main_menu.h"

#include <array>

#include "drill/retest.h"
#include "editor/edit_menu.h"
#include "print/print_memory_pack.h"
#include "shell/frames.h"
#include "shell/instructions_screen.h"
#include "shell/restart_for_drill.h"

namespace corvalin {
namespace {

struct MenuChoice {
    const char* number;
    const char* text;
    ShellEntry (*run)(Program&);
};

ShellEntry retest(Program& program) {
    program.menuMode = MenuMode::Retest;
    return startRetest(program);
}

ShellEntry printout(Program& program) {
    program.menuMode = MenuMode::Print;
    return printMemoryPack(program);
}

ShellEntry exitProgram(Program&) { return ShellEntry::RunExitSequence; }

ShellEntry instructions(Program& program) {
    program.console.clearScreen();
    return showInstructions(program);
}

const std::array<MenuChoice, 6> kChoices = {{
    {" 1 ", " BEGIN CORVALINDETH DRILL ", restartForDrill},
    {" 2 ", " REVIEW MISSED VERSES/REFS ", retest},
    {" 3 ", " PRINTOUT SELECTED MEMORY PAKs ", printout},
    {" 4 ", " EDIT or CREATE MEMORY PAKs ", enterPackEditor},
    {" 5 ", " INSTRUCTIONS ", instructions},
    {" 6 ", " EXIT PROGRAM ", exitProgram},
}};

}  // namespace

void resetForMainMenu(Program& program) {
    program.random.seed(program.secondsOfDay());
    program.console.clearScreen();
    program.packFile.close();
    program.console.armExitKey();
}

ShellEntry enterMainMenu(Program& program) {
    resetForMainMenu(program);
    return showMainMenu(program);
}

ShellEntry showMainMenu(Program& program) {
    TextConsole& console = program.console;
    console.clearScreen();
    console.moveCursor(6, 28);
    console.setColour(14, 0);
    console.writeLine("    M A I N   M E N U    ");
    console.setColour(14, 0);
    drawFramedBox(console, 27, 53, 5, 7);
    int row = 10;
    for (const MenuChoice& choice : kChoices) {
        console.moveCursor(row, 27);
        console.setColour(14, 0);
        console.write(choice.number);
        console.setColour(14, 0);
        console.write(choice.text);
        row += 2;
    }
    return ShellEntry::ReadMainSelection;
}

ShellEntry readMainSelection(Program& program) {
    TextConsole& console = program.console;
    console.setColour(14, 0);
    drawFramedBox(console, 1, 79, 3, 23);
    console.setColour(14, 0);
    const Key key = readMenuKey(program);
    console.setColour(14, 0);
    const int choice = key.digitValue();
    if (choice < 1 || choice > static_cast<int>(kChoices.size())) {
        console.tone(60, 3);
        return ShellEntry::ReadMainSelection;
    }
    return kChoices[choice - 1].run(program);
}

}  // namespace corvalin
