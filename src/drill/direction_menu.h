#pragma once

#include "shell/program.h"

namespace corvalin {

// A new drill on the loaded pack: every card left in both directions, then the direction menu.
ShellEntry startDrill(Program& program);
// The direction menu of a drill or a retest, then the questions.
ShellEntry chooseDirection(Program& program);

}  // namespace corvalin
