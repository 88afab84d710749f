#pragma once

#include "ui/program.h"

namespace corvalin {

// Asks every card of the loaded pack once in random order, in the drill's direction, until
// each is graded 1 or 2; then the end screen.
ShellEntry runDrill(Program& program);

}  // namespace corvalin
