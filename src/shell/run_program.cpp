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

ProgressKeeper progressKeeperOf(const RunSettings& settings) {
    return settings.progress.database ? ProgressKeeper(*settings.progress.database) : ProgressKeeper();
}

Program programOf(TextConsole& console, const RunSettings& settings) {
    Program program(console, settings.packFolder.value_or(settings.startFolder));
    program.printer = makeConfiguredPrinter(settings);
    program.bible = BibleLibrary::preferring(settings.bible);
    program.progress = progressKeeperOf(settings);
    program.secondsOfDay = secondsOfDay;
    return program;
}

void runProgram(Program& program) {
    discardProgramState(program);
    initialiseProgram(program);
    runProgramFrom(program, [&] { return showTitleScreen(program.console); });
}

void runProgramFrom(Program& program, const std::function<ShellEntry()>& first) {
    try {
        ShellEntry next = first();
        for (;;) {
            switch (next) {
            case ShellEntry::EnterMainMenu: next = enterMainMenu(program); break;
            case ShellEntry::ShowMainMenu: next = showMainMenu(program.console); break;
            case ShellEntry::ReadMainSelection: next = readMainSelection(program); break;
            case ShellEntry::RunExitSequence: runExitSequence(program); return;
            }
        }
    } catch (const ExitRequested&) {
        runExitSequence(program);
    }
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
