#pragma once

#include "ui/program.h"

namespace corvalin {

// Main-menu choice 3: checks the printer, lets the user choose a pack and prints every card.
ShellEntry printMemoryPack(Program& program);

}  // namespace corvalin
