#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "run/run_settings.h"

namespace corvalin {

class TextConsole;

// Where a command writes: standard output and error in the program. (Standard input is read
// as the file "-".)
struct CommandStreams {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // a line telling how far long work has come may rewrite itself
};

// A command called the wrong way, which ends it with status 2; any other Failure that leaves a
// command ends it with status 1.
inline Failure usageFailure(std::string why) {
    return Failure::saying(FailureKind::WrongUsage, std::move(why));
}
// A problem with the file or text `subject`, for the user: "JOHN.PAK: holds no cards".
inline Failure problemWith(std::string subject, std::string why,
                           FailureKind kind = FailureKind::NotUnderstood) {
    return Failure(kind, "", std::move(subject), std::move(why));
}

// How a command starts the full-screen program: it hands over what the program runs on the
// console of the real terminal, and gets back the exit status. The terminal, its signals and
// the fatal report belong to main.cpp, above every command. The program is given the settings
// with the pack folder it works in found.
using FullScreenProgram = std::function<int(TextConsole&, const RunSettings&)>;
using FullScreen = std::function<int(const FullScreenProgram&)>;

// What a command works with: its streams, the settings of the run, and the full-screen program.
struct CommandContext {
    CommandStreams streams;
    const RunSettings& settings;
    FullScreen fullScreen;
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
// Throws usageFailure() for an option the command does not know.
CommandArguments parseCommandArguments(std::span<const std::string> words,
                                       std::span<const KnownOption> options);

struct Command {
    std::string_view name;
    std::string_view synopsis;  // what follows the name in the usage line
    std::string_view summary;   // one line for the program's --help
    std::string_view details;   // the rest of the command's --help
    std::span<const KnownOption> options;
    // Runs with its arguments parsed; returns the exit status. Throws Failure for runCommand
    // to report.
    int (*run)(const CommandArguments& arguments, CommandContext& context);
};

// The option of the progress commands and of the full-screen program that names the sync folder
// of the run, over CORVALIN_SYNC.
inline constexpr KnownOption kSyncOption{"--sync", true};
// The settings with the sync folder of that option when it names one, made whole from the folder
// the program was started in.
RunSettings withSyncOption(const RunSettings& settings, const CommandArguments& arguments);

// Runs a command on the words after its name: its --help, or the command itself. Reports
// failures on the error stream as "corvalin: ..." and returns the exit status: 0, 1 when a
// problem was found, 2 for wrong usage.
int runCommand(const Command& command, std::span<const std::string> words, CommandContext& context);

// Writes "corvalin: WHAT" on `err` as a line. A message may quote a file's name or what a file
// holds: their control characters are made visible.
void tellProblem(std::ostream& err, std::string_view what);

// Flushes the output; a write error on it is reported on `err` and turns `status` into 1.
int finishOutput(std::ostream& out, std::ostream& err, int status);

}  // namespace corvalin
