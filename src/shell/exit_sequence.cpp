#include "shell/exit_sequence.h"

#include <array>

#include "console/placed_text.h"

namespace corvalin {
namespace {

constexpr std::array<PlacedText, 3> kBlessing = {{
    {9, 22, "May the Lord of peace Himself give "},
    {10, 22, "you peace at all times and in every "},
    {11, 22, "way.  The Lord be with You.", true},
}};

// The last grades are written before the program ends; a line under the blessing says so when
// that takes more than a moment, and what is left for the next run when it takes too long.
void finishProgress(TextConsole& console, ProgressKeeper& progress) {
    using std::chrono::milliseconds;
    if (progress.waitUntilWritten(milliseconds(500)) == 0) return;
    console.moveCursor(24, 1);
    console.write("Writing the last grades to the progress log ...");
    console.poll();
    const int left = progress.finish(std::chrono::seconds(10));
    console.moveCursor(24, 1);
    console.writeSpaces(Screen::columns - 1);
    if (left > 0) {
        console.moveCursor(24, 1);
        console.write(std::to_string(left) + (left == 1 ? " grade waits" : " grades wait") +
                      " beside the progress log, to be written by the next run.");
    }
}

}  // namespace

void runExitSequence(Program& program) {
    discardProgramState(program);
    TextConsole& console = program.console;
    console.initScreen();
    console.setStyle(kScreenStyle);
    console.clearScreen();
    writePlaced(console, kBlessing);
    finishProgress(console, program.progress);
}

}  // namespace corvalin
