#include "shell/command_table.h"

#include <algorithm>
#include <array>

#include "commands/bible_commands.h"
#include "commands/check_command.h"
#include "commands/export_command.h"
#include "commands/import_command.h"
#include "commands/optimize_command.h"
#include "commands/progress_commands.h"
#include "commands/reviews_command.h"
#include "print/cards_command.h"
#include "shell/drill_command.h"
#include "shell/practice_commands.h"

namespace corvalin {
namespace {

constexpr std::array<const Command*, 14> kCommands = {
    &exportCommand, &importCommand,  &checkCommand,    &biblesCommand, &lookupCommand,
    &addCommand,    &drillCommand,   &todayCommand,    &learnCommand,  &dueCommand,
    &statsCommand,  &reviewsCommand, &optimizeCommand, &cardsCommand};

}  // namespace

const Command* findCommand(std::string_view name) {
    const auto found =
        std::ranges::find_if(kCommands, [&](const Command* command) { return command->name == name; });
    return found == kCommands.end() ? nullptr : *found;
}

std::string commandOverview() {
    std::string text;
    for (const Command* command : kCommands) {
        std::string name(command->name);
        name.resize(9, ' ');  // the longest name, "optimize", and a blank
        text += "  " + name + std::string(command->summary) + "\n";
    }
    return text;
}

}  // namespace corvalin
