#pragma once

#include "drill/drill_session.h"

namespace corvalin {

// Main-menu choice 2: the retest lists from the latest drill, then the direction menu and the
// retest. False, after a notice, when nothing was missed.
bool startRetest(DrillTools& tools);
// Lists every card graded 2 in either direction for that direction's retest.
void buildRetestLists(TextConsole& console, const VerseStore& cards, DrillSession& session);
// Asks every entry of the chosen direction's list once in random order; then the end message.
void runRetest(DrillTools& tools);

}  // namespace corvalin
