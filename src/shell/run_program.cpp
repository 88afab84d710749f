// The shell: the one loop over the shell's entries.
//
// Notes on what always holds:
//
//  1. Every feature runs to its end and comes back; the shell then goes on at one of four
//     entries, and the entry alone decides what is reset:
//        EnterMainMenu      the menu with its resets: a new seed for the draws, the pack file
//                           closed, the exit key armed (after the title, the instructions, a
//                           printout, the editor);
//        ShowMainMenu       the menu drawn again, everything kept (after a drill or a retest,
//                           or a pack name that can be no file);
//        ReadMainSelection  only the frame and the prompt drawn again (a refused key, nothing to
//                           retest, a printer that is not ready);
//        RunExitSequence    the blessing, and the end.
//     No feature calls another; readMainSelection hands each the parts of the Program it uses.
//
//  2. The loaded pack and the drill session live from the pack prompt of a drill (or a
//     printout) until the next discardProgramState: a new drill, the end of a printout, the
//     editor, the exit. So the retest of main-menu choice 2 finds the missed cards of the
//     latest drill as it left them.
//
//  3. Once the exit key is armed (at the first main menu), every wait throws ExitRequested,
//     which the loop turns into the exit sequence; an end signal throws TerminationRequested
//     past it, to main, which gives the terminal back. A Failure that no screen recovers from
//     goes past it as well, to the fatal report in main.
//
//     title ──> EnterMainMenu ──> ShowMainMenu ──> ReadMainSelection ──> feature ──> (an entry)
//                                                         └──> RunExitSequence ──> end

#include "shell/run_program.h"

#include <ctime>

#include "console/line_wrapping.h"
#include "print/configured_printer.h"
#include "shell/exit_sequence.h"
#include "shell/main_menu.h"
#include "shell/title_screen.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

unsigned secondsOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<unsigned>(local.tm_sec % 60);
}

}  // namespace

Program programOf(TextConsole& console, const RunSettings& settings) {
    Program program(console, settings.packs.path());
    program.printer = makeConfiguredPrinter(settings.printer);
    program.bible = BibleLibrary::preferring(settings.bible);
    program.progress = ProgressKeeper::ofSettings(settings.log, settings.sync, program.bible.verseNamer());
    program.secondsOfDay = secondsOfDay;
    program.newPerDay = settings.newPerDay;
    return program;
}

int runProgram(Program& program) {
    discardProgramState(program);
    initialiseProgram(program);
    program.progress.syncGrades();
    return runProgramFrom(program, [&] { return showTitleScreen(program.console); });
}

int runProgramFrom(Program& program, const std::function<ShellEntry()>& first) {
    try {
        ShellEntry next = first();
        for (;;) {
            switch (next) {
            case ShellEntry::EnterMainMenu: next = enterMainMenu(program); break;
            case ShellEntry::ShowMainMenu: next = showMainMenu(program.console); break;
            case ShellEntry::ReadMainSelection: next = readMainSelection(program); break;
            case ShellEntry::RunExitSequence: return runExitSequence(program);
            }
        }
    } catch (const ExitRequested&) {
        return runExitSequence(program);
    }
}

int runCommandLineSession(Program& program, const std::function<void()>& session) {
    initialiseProgram(program);
    program.draws.seed(program.secondsOfDay());
    program.console.armExitKey();
    program.console.clearScreen();
    return runProgramFrom(program, [&] {
        session();
        return ShellEntry::RunExitSequence;
    });
}

namespace {

constexpr int kReportColumn = 8;
constexpr std::size_t kLabelWidth = 9;  // "Failure: ", "While:   "
constexpr std::size_t kReportWidth = 66;

// The report ends above the prompt row, however long its texts.
constexpr int kLastTextRow = 20;

// A label and its text, wrapped under the text's first column; the row after them.
int writeLabelled(TextConsole& console, int row, std::string_view label, const std::string& text) {
    for (const std::string& line : wrapForScreen(text, kReportWidth - kLabelWidth)) {
        if (row > kLastTextRow) break;
        console.moveCursor(row++, kReportColumn);
        console.write(std::string(label) + line);
        label = "         ";
    }
    return row;
}

}  // namespace

void showFatalReport(TextConsole& console, const std::string& kind, const std::string& where) {
    console.setStyle(kScreenStyle);
    console.clearScreen();
    console.moveCursor(10, kReportColumn);
    console.write("corvalin cannot go on and has to stop.");
    int row = writeLabelled(console, 12, "Failure: ", kind);
    row = writeLabelled(console, row, "While:   ", where);
    console.moveCursor(row + 1, kReportColumn);
    console.write("Press any key to end the program.");
    drawFramedBox(console, 5, 76, 8, row + 2);
    try {
        console.discardTypeAhead();
        console.awaitKey();
    } catch (const ExitRequested&) {
        // The exit key ends the report like any other key.
    }
}

}  // namespace corvalin
