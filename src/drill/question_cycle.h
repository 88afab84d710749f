#pragma once

#include "drill/drill_session.h"

namespace corvalin {

// A new drill on the loaded pack: every card left in both directions, the direction menu, then
// the questions.
void startDrill(DrillTools& tools);
// Asks every card of the loaded pack once in random order, in the session's direction, until
// each is graded 1 or 2; then the end screen.
void runDrill(DrillTools& tools);

}  // namespace corvalin
