#include "commands/check_command.h"

#include <ostream>

#include "commands/command_files.h"
#include "commands/pack_check.h"
#include "packs/scripture_card.h"

namespace corvalin {
namespace {

std::string cardsText(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " card" : " cards");
}

std::string problemsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " problem" : " problems");
}

int runCheck(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.empty()) throw usageFailure("needs at least one PACK");
    bool allSound = true;
    for (const std::string& name : arguments.operands) {
        PackFileBytes pack;
        try {
            pack = readPackFile(name);
        } catch (const Failure& error) {
            tellProblem(context.streams.err, error.what());
            allSound = false;
            continue;
        }
        const std::vector<std::string> problems = packProblems(pack.bytes, pack.length);
        context.streams.out << name << ": " << cardsText(packCardCount(pack.length)) << ", "
                            << (problems.empty() ? "sound" : problemsText(problems.size())) << '\n';
        for (const std::string& problem : problems) context.streams.out << name << ": " << problem << '\n';
        allSound = allSound && problems.empty();
    }
    return allSound ? 0 : 1;
}

}  // namespace

const Command checkCommand = {
    .name = "check",
    .synopsis = "PACK...",
    .summary = "report each pack's card count and every problem in it",
    .details =
        "Reports for each PACK its card count and every problem found: a length that is\n"
        "not a whole number of 441-byte records, separators \"\\\" missing or out of\n"
        "place, more than 120 cards, and bytes that are control codes. Exit status 0\n"
        "when every pack is sound, 1 otherwise.\n",
    .options = {},
    .run = runCheck,
};

}  // namespace corvalin
