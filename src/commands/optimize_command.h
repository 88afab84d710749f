#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin optimize [--from FILE] [--dry-run] [--format tsv]: the FSRS-6 weights fitted to the
// user's reviews, kept in the log for every schedule from then on.
extern const Command optimizeCommand;

}  // namespace corvalin
