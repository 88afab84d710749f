#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin check PACK...: each pack's card count and every problem found in it.
extern const Command checkCommand;

}  // namespace corvalin
