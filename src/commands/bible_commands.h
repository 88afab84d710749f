#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin bibles: the installed Bibles, one a line.
extern const Command biblesCommand;
// corvalin lookup REFERENCE... [--bible MODULE]: the cards of the passages, as export writes them.
extern const Command lookupCommand;
// corvalin add PACK REFERENCE... [--bible MODULE]: the cards of the passages added to a pack.
extern const Command addCommand;

}  // namespace corvalin
