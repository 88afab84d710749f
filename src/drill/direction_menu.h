#pragma once

#include "drill/drill_session.h"

namespace corvalin {

// Whether the direction menu serves a new drill or the retest of the missed cards.
enum class MenuMode { Drill, Retest };

// A new drill on the loaded pack: every card left in both directions, then the direction menu.
void startDrill(DrillTools& tools);
// The direction menu, then the questions of the drill or the retest; or, when the direction
// chosen has nothing to ask, a line that says so. The main menu follows.
void chooseDirection(DrillTools& tools, MenuMode mode);

}  // namespace corvalin
