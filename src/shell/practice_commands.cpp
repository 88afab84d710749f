#include "shell/practice_commands.h"

#include <array>
#include <charconv>
#include <ostream>

#include "drill/practice_plan.h"
#include "drill/practice_session.h"
#include "packs/pack_folder.h"
#include "progress/log/day_text.h"
#include "shell/run_program.h"

namespace corvalin {
namespace {

constexpr std::array<KnownOption, 5> kTodayOptions = {
    {{"--new", true}, {"--packs", true}, {"--type"}, {"--verse-first"}, kSyncOption}};
constexpr std::array<KnownOption, 3> kLearnOptions = {{{"--type"}, {"--verse-first"}, kSyncOption}};

PracticeOptions optionsOf(const CommandArguments& arguments) {
    return {
        arguments.has("--verse-first") ? DrillDirection::VerseToReference : DrillDirection::ReferenceToVerse,
        arguments.has("--type")};
}

int newCardsOf(const CommandArguments& arguments, const RunSettings& settings) {
    const auto given = arguments.options.find("--new");
    if (given == arguments.options.end()) return settings.newPerDay;
    int count = -1;
    const std::string& text = given->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count < 0 || count > 999) {
        throw usageFailure("--new takes a number of new cards, from 0 to 999");
    }
    return count;
}

// The log keeper of a practice, with what the user's other machines gave taken in first.
ProgressKeeper keeperOf(const CommandArguments& arguments, const RunSettings& settings, BibleLibrary& bible) {
    const RunSettings synced = withSyncOption(settings, arguments);
    ProgressKeeper progress = ProgressKeeper::ofSettings(synced.log, synced.sync, bible.verseNamer());
    progress.syncGrades();
    return progress;
}

// The practice in the full-screen program, which ends with it.
int practise(CommandContext& context, BibleLibrary& bible, ProgressKeeper& progress, Practice& practice,
             const PracticeOptions& options) {
    return context.fullScreen([&](TextConsole& console, const RunSettings& settings) {
        Program program = programOf(console, settings);
        program.bible = std::move(bible);
        program.progress = std::move(progress);
        return runCommandLineSession(program, [&] {
            runPractice({console, program.progress, program.bible}, practice, options);
        });
    });
}

int runToday(const CommandArguments& arguments, CommandContext& context) {
    RunSettings settings = context.settings;
    if (const auto packs = arguments.options.find("--packs"); packs != arguments.options.end()) {
        PackFolderSettings chosen = settings.packs.settings();
        chosen.chosen = settings.startFolder / packs->second;
        settings.packs = PackFolder(std::move(chosen));
    }
    std::vector<std::filesystem::path> paths;
    for (const NamedPack& pack : packsNamedOrAll(arguments.operands, settings.packs))
        paths.push_back(pack.path);
    BibleLibrary bible = BibleLibrary::preferring(settings.bible);
    ProgressKeeper progress = keeperOf(arguments, settings, bible);
    Practice practice = practiceOfToday(paths, progress, newCardsOf(arguments, settings));
    if (practice.queue.empty()) {
        if (const std::optional<std::string> notice = progress.takeNotice())
            tellProblem(context.streams.err, *notice);
        const std::optional<ReviewDay> next = practice.reviews.nextDueDay();
        context.streams.out << "Nothing is due and nothing is new today";
        if (next)
            context.streams.out << "; the next card falls due "
                                << dueText(*next, progress.today(), progress.scheduling().calendar);
        context.streams.out << ".\n";
        return 0;
    }
    return practise(context, bible, progress, practice, optionsOf(arguments));
}

int runLearn(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.empty()) throw usageFailure("needs a PACK");
    const NamedPack pack = packNamed(arguments.operands.front(), context.settings.packs).orThrow();
    BibleLibrary bible = BibleLibrary::preferring(context.settings.bible);
    ProgressKeeper progress = keeperOf(arguments, context.settings, bible);
    const std::span<const std::string> references = std::span(arguments.operands).subspan(1);
    Practice practice = practiceOfLearning(pack.path, references, progress);
    if (practice.queue.empty()) {
        throw problemWith(
            pack.shown, references.empty() ? "has no new cards to learn" : "has no card of those references",
            FailureKind::NotFound);
    }
    return practise(context, bible, progress, practice, optionsOf(arguments));
}

}  // namespace

const Command todayCommand = {
    .name = "today",
    .synopsis = "[PACK...] [--packs DIR] [--new N] [--type] [--verse-first] [--sync DIR]",
    .summary = "a day's practice: the cards due in every pack, then new ones to learn",
    .details =
        "Starts the full-screen program at one practice over every pack of the pack folder\n"
        "(or DIR of --packs, or the PACKs named): first the cards due now, the least likely\n"
        "to be recalled first, then up to N new cards (5 a day, CORVALIN_NEW_PER_DAY),\n"
        "counting those begun earlier the same day. A new card is learned in steps: the\n"
        "whole verse, then more and more of its words by their first letters, then typed\n"
        "from memory. A card forgotten comes back after three others, until it is known.\n"
        "Backspace at a question takes the last grade back, or with none rings the bell.\n"
        "With nothing due and nothing new, says when the next card falls due.\n"
        "\n"
        "  --new N        new cards today, at most\n"
        "  --type         type the answers, as drill --type\n"
        "  --verse-first  verse to reference\n"
        "  --sync DIR     the sync folder shared with your other machines, as\n"
        "                 CORVALIN_SYNC: the grades they gave are taken in first\n",
    .options = kTodayOptions,
    .run = runToday,
};

const Command learnCommand = {
    .name = "learn",
    .synopsis = "PACK [REFERENCE...] [--type] [--verse-first] [--sync DIR]",
    .summary = "learn the new cards of a pack, or those named, step by step",
    .details =
        "Starts the full-screen program at the learning steps for the new cards of PACK,\n"
        "or, when REFERENCEs are given, for its cards of those references (\"John 3:16\"),\n"
        "new or not: the whole verse, then more and more of its words by their first\n"
        "letters, then typed from memory; a card learned has its first review logged.\n",
    .options = kLearnOptions,
    .run = runLearn,
};

}  // namespace corvalin
