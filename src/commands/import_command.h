#pragma once

#include "base/command.h"

namespace corvalin {

// corvalin import TEXT PACK [--force]: a pack made from the plain-text form.
extern const Command importCommand;

}  // namespace corvalin
