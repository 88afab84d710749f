#pragma once

#include "ui/program.h"

namespace corvalin {

// Whether the direction menu serves a new drill or the retest of the missed cards.
enum class MenuMode { Drill, Retest };

// A new drill on the loaded pack: every card left in both directions, then the direction menu.
ShellEntry startDrill(Program& program);
// The direction menu, then the questions of the drill or the retest.
ShellEntry chooseDirection(Program& program, MenuMode mode);

}  // namespace corvalin
