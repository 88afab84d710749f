#pragma once

#include "shell/program.h"

namespace corvalin {

// Closes every file and leaves the blessing on a cleared screen.
void runExitSequence(Program& program);

}  // namespace corvalin
