#include "commands/commands.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <ostream>

#include "commands/bible_commands.h"
#include "commands/check_command.h"
#include "commands/export_command.h"
#include "commands/import_command.h"
#include "commands/progress_commands.h"

namespace corvalin {
namespace {

constexpr std::array<const Command*, 8> kCommands = {&exportCommand, &importCommand, &checkCommand,
                                                     &biblesCommand, &lookupCommand, &addCommand,
                                                     &dueCommand,    &statsCommand};

std::string usageLine(const Command& command) {
    return "Usage: corvalin " + std::string(command.name) + " " + std::string(command.synopsis) + "\n";
}

}  // namespace

const Command* findCommand(std::string_view name) {
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](const Command* command) { return command->name == name; });
    return found == kCommands.end() ? nullptr : *found;
}

std::string commandOverview() {
    std::string text;
    for (const Command* command : kCommands) {
        std::string name(command->name);
        name.resize(8, ' ');
        text += "  " + name + std::string(command->summary) + "\n";
    }
    return text;
}

int finishOutput(std::ostream& out, std::ostream& err, int status) {
    errno = 0;
    out.flush();
    if (out) return status;
    // Output that went nowhere is no success: a full disk, a closed stream.
    err << "corvalin: standard output: " << (errno != 0 ? std::strerror(errno) : "write error") << '\n';
    return 1;
}

int runCommand(const Command& command, std::span<const std::string> words, CommandStreams& streams) {
    const std::string name(command.name);
    int status;
    try {
        const CommandArguments arguments = parseCommandArguments(words, command.options);
        if (arguments.help) {
            streams.out << usageLine(command) << "\n" << command.details;
            status = 0;
        } else {
            status = command.run(arguments, streams);
        }
    } catch (const UsageError& error) {
        streams.err << "corvalin " << name << ": " << error.what() << "\n"
                    << usageLine(command) << "Try 'corvalin " << name << " --help'.\n";
        return 2;
    } catch (const CommandError& error) {
        streams.err << "corvalin: " << error.what() << "\n";
        status = 1;
    } catch (const std::exception& error) {
        // Whatever else went wrong (memory, say) is a problem reported, never an abort.
        streams.err << "corvalin " << name << ": " << error.what() << "\n";
        status = 1;
    }
    return finishOutput(streams.out, streams.err, status);
}

}  // namespace corvalin
