/*
 * Carries a command from its words to its exit status: the words are parsed against the command's
 * known options, the command runs or its help is printed, and what is thrown on the way becomes a
 * message on the error stream. Except after wrong usage, the status then passes through the final
 * flush, which can still turn it into 1.
 */
#include "run/command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <ostream>

#include "console/visible_text.h"

namespace corvalin {

CommandArguments parseCommandArguments(std::span<const std::string> words,
                                       std::span<const KnownOption> options) {
    CommandArguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An empty word is an operand too, and after "--" even "--help" is one.
        if (optionsEnded || word == "-" || !word.starts_with('-')) {
            arguments.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            // Parsing goes on after this, so an unknown option later in the words still fails.
            arguments.help = true;
            continue;
        }
        // Only the first "=" splits: "--sync=a=b" gives the name "--sync" and the value "a=b".
        // Without one, substr(0, npos) is the whole word.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const auto known = std::find_if(options.begin(), options.end(),
                                        [&](const KnownOption& option) { return option.name == name; });
        if (known == options.end()) throw usageFailure("unknown option '" + word + "'");
        std::string value;
        if (equals != std::string::npos) {
            if (!known->takesValue) throw usageFailure("option '" + name + "' takes no value");
            value = word.substr(equals + 1);
        } else if (known->takesValue) {
            if (i + 1 == words.size()) throw usageFailure("option '" + name + "' needs a value");
            // The next word is taken as it stands, even "--" or one that begins with a dash, and
            // the increment keeps the loop from reading it again.
            value = words[++i];
        }
        // An option given twice keeps its last value.
        arguments.options[name] = value;
    }
    return arguments;
}

RunSettings withSyncOption(const RunSettings& settings, const CommandArguments& arguments) {
    const auto sync = arguments.options.find(kSyncOption.name);
    // Empty, as an empty CORVALIN_SYNC, it names none.
    if (sync == arguments.options.end() || sync->second.empty()) return settings;
    RunSettings synced = settings;
    // Joining paths keeps an absolute right side: from /home/a, "grades" becomes /home/a/grades,
    // while "/srv/grades" stays as it is.
    synced.sync.folder = settings.startFolder / sync->second;
    return synced;
}

namespace {

std::string usageLine(const Command& command) {
    return "Usage: corvalin " + std::string(command.name) + " " + std::string(command.synopsis) + "\n";
}

}  // namespace

void tellProblem(std::ostream& err, std::string_view what) {
    err << "corvalin: " << visibleText(what) << '\n';
}

int finishOutput(std::ostream& out, std::ostream& err, int status) {
    // Cleared so that an errno left by some earlier call is not reported as the cause. If the
    // stream had already failed before this flush, errno can stay 0 and the text is "write error".
    errno = 0;
    out.flush();
    if (out) return status;
    // Output that went nowhere is no success: a full disk, a closed stream.
    err << "corvalin: standard output: " << (errno != 0 ? std::strerror(errno) : "write error") << '\n';
    return 1;
}

int runCommand(const Command& command, std::span<const std::string> words, CommandContext& context) {
    const std::string name(command.name);
    std::ostream& out = context.streams.out;
    std::ostream& err = context.streams.err;
    int status;
    try {
        const CommandArguments arguments = parseCommandArguments(words, command.options);
        if (arguments.help) {
            out << usageLine(command) << "\n" << command.details;
            status = 0;
        } else {
            status = command.run(arguments, context);
        }
    } catch (const Failure& failure) {
        // Caught alike whether the parser or the command itself threw it.
        if (failure.kind() == FailureKind::WrongUsage) {
            err << "corvalin " << name << ": " << failure.what() << "\n"
                << usageLine(command) << "Try 'corvalin " << name << " --help'.\n";
            return 2;
        }
        tellProblem(err, failure.what());
        status = 1;
    } catch (const std::exception& error) {
        // Whatever else went wrong (memory, say) is a problem reported, never an abort.
        err << "corvalin " << name << ": " << error.what() << "\n";
        // Falls through to the flush, so output written before the failure still goes out.
        status = 1;
    }
    return finishOutput(out, err, status);
}

}  // namespace corvalin
