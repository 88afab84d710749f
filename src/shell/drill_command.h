#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin drill PACK: the full-screen program straight at the drill of a pack.
extern const Command drillCommand;

}  // namespace corvalin
