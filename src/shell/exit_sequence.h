#pragma once

#include "shell/program.h"

namespace corvalin {

// Closes every file and leaves the blessing on a cleared screen. Gives the program's exit
// status: 1 when grades given could be kept nowhere, else 0.
int runExitSequence(Program& program);

}  // namespace corvalin
