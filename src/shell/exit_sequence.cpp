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

}  // namespace

void runExitSequence(Program& program) {
    discardProgramState(program);
    TextConsole& console = program.console;
    console.initScreen();
    console.setStyle(kScreenStyle);
    console.clearScreen();
    writePlaced(console, kBlessing);
}

}  // namespace corvalin
