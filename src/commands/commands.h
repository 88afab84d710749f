#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace corvalin {

// The command of this name, or null when the word names none.
const Command* findCommand(std::string_view name);

// One line per command, "  NAME  SUMMARY", for the program's --help.
std::string commandOverview();

// Runs a command on the words after its name: its --help, or the command itself. Reports
// errors on the error stream as "corvalin: ..." and returns the exit status: 0, 1 when a
// problem was found, 2 for wrong usage.
int runCommand(const Command& command, std::span<const std::string> words, CommandStreams& streams);

// Flushes the output; a write error on it is reported on `err` and turns `status` into 1.
int finishOutput(std::ostream& out, std::ostream& err, int status);

}  // namespace corvalin
