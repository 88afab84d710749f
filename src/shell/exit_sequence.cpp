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

// What the line under the blessing says of the grades left when the program ends: where they wait
// for the next run, or that they are lost.
std::string leftoverText(const GradeWriter::Leftover& left, const WaitingPlaces& places) {
    const std::string count = std::to_string(left.entries) + (left.entries == 1 ? " grade" : " grades");
    if (left.lost) return count + (left.entries == 1 ? " is" : " are") + " lost: " + left.lost->what();
    const bool beside = left.keptIn->parent_path() == places.log.parent_path();
    return count + (left.entries == 1 ? " waits " : " wait ") +
           (beside ? std::string("beside the progress log") : "in " + left.keptIn->parent_path().string()) +
           ", to be written by the next run.";
}

// The last grades are written before the program ends; a line under the blessing says so when
// that takes more than a moment, and what is left for the next run when it takes too long.
int finishProgress(TextConsole& console, ProgressKeeper& progress) {
    using std::chrono::milliseconds;
    if (progress.waitUntilWritten(milliseconds(500)) == 0) return 0;
    console.moveCursor(24, 1);
    console.write("Writing the last grades to the progress log ...");
    console.poll();
    const GradeWriter::Leftover left = progress.finish(std::chrono::seconds(10));
    console.moveCursor(24, 1);
    console.writeSpaces(Screen::columns - 1);
    if (left.entries == 0) return 0;
    console.moveCursor(24, 1);
    console.write(leftoverText(left, progress.waitingPlaces()).substr(0, Screen::columns - 1));
    return left.lost ? 1 : 0;
}

}  // namespace

int runExitSequence(Program& program) {
    discardProgramState(program);
    TextConsole& console = program.console;
    console.initScreen();
    console.setStyle(kScreenStyle);
    console.clearScreen();
    writePlaced(console, kBlessing);
    return finishProgress(console, program.progress);
}

}  // namespace corvalin
