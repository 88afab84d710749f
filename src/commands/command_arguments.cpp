#include <algorithm>

#include "commands/command.h"

namespace corvalin {

CommandArguments parseCommandArguments(std::span<const std::string> words,
                                       std::span<const KnownOption> options) {
    CommandArguments arguments;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word == "-" || !word.starts_with('-')) {
            arguments.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            arguments.help = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const auto known = std::find_if(options.begin(), options.end(),
                                        [&](const KnownOption& option) { return option.name == name; });
        if (known == options.end()) throw UsageError("unknown option '" + word + "'");
        std::string value;
        if (equals != std::string::npos) {
            if (!known->takesValue) throw UsageError("option '" + name + "' takes no value");
            value = word.substr(equals + 1);
        } else if (known->takesValue) {
            if (i + 1 == words.size()) throw UsageError("option '" + name + "' needs a value");
            value = words[++i];
        }
        arguments.options[name] = value;
    }
    return arguments;
}

}  // namespace corvalin
