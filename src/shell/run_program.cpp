#include "shell/run_program.h"

#include "shell/exit_sequence.h"
#include "shell/frames.h"
#include "shell/main_menu.h"
#include "shell/title_screen.h"

namespace corvalin {

void runProgram(Program& program) {
    discardProgramState(program);
    initialiseProgram(program);
    ShellEntry next = showTitleScreen(program);
    try {
        for (;;) {
            switch (next) {
            case ShellEntry::EnterMainMenu: next = enterMainMenu(program); break;
            case ShellEntry::ShowMainMenu: next = showMainMenu(program); break;
            case ShellEntry::ReadMainSelection: next = readMainSelection(program); break;
            case ShellEntry::RunExitSequence: runExitSequence(program); return;
            }
        }
    } catch (const ExitRequested&) {
        runExitSequence(program);
    }
}

void showFatalReport(Program& program, const std::string& kind, const std::string& where) {
    TextConsole& console = program.console;
    console.setColour(14, 0);
    console.clearScreen();
    drawFramedBox(console, 5, 76, 8, 16);
    console.moveCursor(10, 8);
    console.write("corvalin cannot go on and has to stop.");
    console.moveCursor(12, 8);
    console.write(("Failure: " + kind).substr(0, 66));
    console.moveCursor(13, 8);
    console.write(("While:   " + where).substr(0, 66));
    console.moveCursor(15, 8);
    console.write("Press any key to end the program.");
    try {
        console.discardTypeAhead();
        console.awaitKey();
    } catch (const ExitRequested&) {
        // The exit key ends the report like any other key.
    }
}

}  // namespace corvalin
