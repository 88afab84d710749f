#include "shell/drill_command.h"

#include <array>
#include <ostream>

#include "console/code_page_437.h"
#include "packs/pack_folder.h"
#include "progress/log/local_time.h"
#include "shell/requested_drill.h"
#include "shell/run_program.h"

namespace corvalin {
namespace {

constexpr std::array<KnownOption, 4> kDrillOptions = {
    {{"--due"}, {"--verse-first"}, {"--type"}, kSyncOption}};

int runDrillCommand(const CommandArguments& arguments, CommandContext& context) {
    if (arguments.operands.size() != 1) throw usageFailure("give exactly one pack");
    // A name that is no path is found in the pack folder, as the full-screen program finds it.
    const NamedPack named = packNamed(arguments.operands.front(), context.settings.packs).orThrow();
    const DrillRequest request{
        named.path.string(),
        arguments.has("--verse-first") ? DrillDirection::VerseToReference : DrillDirection::ReferenceToVerse,
        arguments.has("--due"), arguments.has("--type")};
    BibleLibrary bible = BibleLibrary::preferring(context.settings.bible);
    const RunSettings settings = withSyncOption(context.settings, arguments);
    ProgressKeeper progress = ProgressKeeper::ofSettings(settings.log, settings.sync, bible.verseNamer());
    progress.syncGrades();
    DrillPack pack;
    try {
        pack = loadDrillPack(request, context.settings.startFolder, progress);
    } catch (const Failure& failure) {
        throw problemWith(named.shown, failure.cause(), failure.kind());
    }
    pack.loaded.name = displayName(named.shown);
    if (pack.packCards == 0) throw problemWith(named.shown, "holds no cards");
    if (pack.loaded.cards.cardCount == 0) {
        if (const std::optional<std::string> notice = progress.takeNotice())
            tellProblem(context.streams.err, *notice);
        context.streams.out << "No card of " << named.shown << " is due now";
        if (pack.nextDue) context.streams.out << "; the next is due " << localTimeText(*pack.nextDue);
        context.streams.out << ".\n";
        return 0;
    }
    return context.fullScreen([&](TextConsole& console, const RunSettings& inFolder) {
        Program program = programOf(console, inFolder);
        program.bible = std::move(bible);
        program.progress = std::move(progress);
        program.pack = std::move(pack.loaded);
        return runCommandLineSession(program, [&] { drillAsRequested(program.drillTools(), request); });
    });
}

}  // namespace

const Command drillCommand{
    "drill",
    "PACK [--due] [--verse-first] [--type] [--sync DIR]",
    "start the full-screen program at the drill of PACK",
    "Starts the full-screen program straight at the drill of PACK, reference to verse,\n"
    "without the title and the menus; after the drill, the program ends.\n"
    "Every grade is kept in the progress log (see corvalin stats). PACK is found as\n"
    "for 'corvalin due': in the pack folder, in any case, with or without .PAK.\n"
    "\n"
    "  --due          ask only the cards due now and those never reviewed; with none,\n"
    "                 say when the next falls due and end\n"
    "  --verse-first  verse to reference\n"
    "  --type         type the answer, and see it checked: reference to verse, the\n"
    "                 first letter of each word, each key showing the next word in its\n"
    "                 place, wrong in red (? shows a word, Esc gives up the rest); verse\n"
    "                 to reference, the reference on one line. Enter takes the grade\n"
    "                 proposed: 1 without a slip, else 2\n"
    "  --sync DIR     the sync folder shared with your other machines, as CORVALIN_SYNC:\n"
    "                 the grades they gave are taken in first, and each grade given\n"
    "                 goes there too\n",
    kDrillOptions,
    runDrillCommand};

}  // namespace corvalin
