#pragma once

#include "shell/program.h"

namespace corvalin {

// Main-menu choice 1: fresh program state, a pack chosen and loaded, then the drill.
ShellEntry restartForDrill(Program& program);

}  // namespace corvalin
