#pragma once

#include "base/command.h"

namespace corvalin {

extern const Command dueCommand;
extern const Command statsCommand;

}  // namespace corvalin
