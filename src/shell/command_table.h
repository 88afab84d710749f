#pragma once

#include <string>
#include <string_view>

#include "run/command.h"

namespace corvalin {

// The command of this name, or null when the word names none.
const Command* findCommand(std::string_view name);

// One line per command, "  NAME  SUMMARY", for the program's --help.
std::string commandOverview();

}  // namespace corvalin
