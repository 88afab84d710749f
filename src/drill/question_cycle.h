#pragma once

#include "shell/program.h"

namespace corvalin {

// Asks every card of the loaded pack once in random order, in the chosen direction, until
// each is graded 1 or 2; then the end screen.
ShellEntry runDrill(Program& program);

// Applies grade "1" or "2" to the current card.
void gradeCard(Program& program, char grade);

}  // namespace corvalin
