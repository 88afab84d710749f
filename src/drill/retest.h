#pragma once

#include "console/text_console.h"
#include "ui/program.h"

namespace corvalin {

// Main-menu choice 2: the retest lists from the latest drill, then the direction menu, or a
// notice when nothing was missed.
ShellEntry startRetest(Program& program);
// Copies every card graded 2 in either direction into that direction's retest list.
void buildRetestLists(Program& program);
// Asks every entry of the chosen direction's list once in random order; then the end message.
ShellEntry runRetest(Program& program);

}  // namespace corvalin
