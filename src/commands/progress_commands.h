#pragma once

#include "run/command.h"

namespace corvalin {

extern const Command dueCommand;
extern const Command statsCommand;

}  // namespace corvalin
