#pragma once

#include "shell/program.h"

namespace corvalin {

// The framed title with the banner; waits for any key (the exit key is not armed yet).
ShellEntry showTitleScreen(TextConsole& console);

}  // namespace corvalin
