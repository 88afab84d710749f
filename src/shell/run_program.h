#pragma once

#include <functional>
#include <string>

#include "ui/program.h"

namespace corvalin {

// Runs the interactive program from the title screen to its end. Returns normally after the
// exit sequence; failures that no screen recovers from leave as Failure.
void runProgram(Program& program);
// The same from the screen that `first` shows, on the program as it stands.
void runProgramFrom(Program& program, const std::function<ShellEntry(Program&)>& first);

// Shows what failed and waits for a key before the program ends.
void showFatalReport(TextConsole& console, const std::string& kind, const std::string& where);

}  // namespace corvalin
