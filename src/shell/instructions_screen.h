#pragma once

#include "shell/program.h"

namespace corvalin {

// How the drill works, in a frame; any key returns to the menu.
ShellEntry showInstructions(TextConsole& console);

}  // namespace corvalin
