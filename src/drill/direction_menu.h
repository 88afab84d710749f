#pragma once

#include "console/text_console.h"
#include "drill/drill_session.h"

namespace corvalin {

// Whether the direction menu serves a new drill or the retest of the missed cards.
enum class MenuMode { Drill, Retest };

// The direction menu: the direction chosen is the drill's from then on, and true. When that
// direction has nothing to ask, a line that says so, and false.
bool chooseDirection(TextConsole& console, DrillState& state, MenuMode mode);

}  // namespace corvalin
