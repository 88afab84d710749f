#pragma once

#include <functional>
#include <string>

#include "run/run_settings.h"
#include "shell/program.h"

namespace corvalin {

// The program on `console` for a run with these settings: the pack folder, the printer, the
// Bible and the review log they name.
Program programOf(TextConsole& console, const RunSettings& settings);

// Runs the interactive program from the title screen to its end. Returns normally after the
// exit sequence; failures that no screen recovers from leave as Failure.
int runProgram(Program& program);
// The same from the screen that `first` shows, on the program as it stands.
int runProgramFrom(Program& program, const std::function<ShellEntry()>& first);
// A session asked for on the command line (a drill, a day's practice), without the title and
// the menus: the exit key armed, the session, and the farewell after it, as after the exit key.
int runCommandLineSession(Program& program, const std::function<void()>& session);

// Shows what failed and waits for a key before the program ends.
void showFatalReport(TextConsole& console, const std::string& kind, const std::string& where);

}  // namespace corvalin
