#pragma once

#include <iosfwd>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvalin {

// Where a command writes: standard output and error in the program. (Standard input is read
// as the file "-".)
struct CommandStreams {
    std::ostream& out;
    std::ostream& err;
};

// A problem that ends a command with status 1. The text starts with the file it concerns.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command called the wrong way, which ends it with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct KnownOption {
    std::string_view name;  // with its dashes: "--force"
    bool takesValue = false;
};

struct CommandArguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> options;  // a flag's value is empty
    bool help = false;

    bool has(std::string_view option) const { return options.contains(option); }
};

// Sorts the words after the command's name into options and operands. An option's value
// follows it or an "=", "--" ends the options, and "-" is an operand (standard input).
// Throws UsageError for an option the command does not know.
CommandArguments parseCommandArguments(std::span<const std::string> words,
                                       std::span<const KnownOption> options);

struct Command {
    std::string_view name;
    std::string_view synopsis;  // what follows the name in the usage line
    std::string_view summary;   // one line for the program's --help
    std::string_view details;   // the rest of the command's --help
    std::span<const KnownOption> options;
    // Runs with its arguments parsed; returns the exit status. Throws CommandError or
    // UsageError for runCommand to report.
    int (*run)(const CommandArguments& arguments, CommandStreams& streams);
};

}  // namespace corvalin
