#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin import TEXT PACK [--force]: a pack made from the plain-text form.
extern const Command importCommand;

}  // namespace corvalin
