#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin export PACK [--format text|tsv]: the pack as text on standard output.
extern const Command exportCommand;

}  // namespace corvalin
