#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin reviews [PACK...] [--format tsv]: every rated review of the log, a line each.
extern const Command reviewsCommand;

}  // namespace corvalin
