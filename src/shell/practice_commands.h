#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin today: a day's practice over every pack of the pack folder, or those named.
extern const Command todayCommand;
// corvalin learn PACK [REFERENCE...]: the learning steps for the new cards of a pack.
extern const Command learnCommand;

}  // namespace corvalin
