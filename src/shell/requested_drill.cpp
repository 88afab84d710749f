#include "shell/requested_drill.h"

#include <set>
#include <vector>

#include "console/code_page_437.h"
#include "drill/question_cycle.h"
#include "packs/folder_contents.h"
#include "progress/card_key.h"
#include "shell/run_program.h"

namespace corvalin {
namespace {

// Leaves in the store the cards due now or never reviewed, in the order of the pack.
void keepDueCards(DrillPack& pack, ProgressKeeper& progress) {
    VerseStore& store = pack.loaded.cards;
    std::vector<std::string> keys;
    for (int n = 1; n <= store.cardCount; ++n)
        keys.push_back(cardKey(store.references[n], store.verseLines[n]));
    const auto schedules = progress.schedules(std::set<std::string>(keys.begin(), keys.end()));
    VerseStore due;
    for (int n = 1; n <= store.cardCount; ++n) {
        const auto schedule = schedules.find(keys[static_cast<std::size_t>(n - 1)]);
        if (schedule == schedules.end() || schedule->second.due <= progress.now()) {
            due.storeCard(++due.cardCount, ScriptureCard{store.references[n], store.verseLines[n]});
        } else if (!pack.nextDue || schedule->second.due < *pack.nextDue) {
            pack.nextDue = schedule->second.due;
        }
    }
    store = std::move(due);
}

}  // namespace

DrillPack loadDrillPack(const DrillRequest& request, const std::filesystem::path& startFolder,
                        ProgressKeeper& progress) {
    DrillPack pack;
    LoadedPack& loaded = pack.loaded;
    loaded.file = PakFile::openForReading(nameOnDisk(inFolder(startFolder, request.pack)));
    loaded.name = displayName(request.pack);
    loaded.cards.loadCards(loaded.file);
    pack.packCards = loaded.cards.cardCount;
    if (request.dueOnly) keepDueCards(pack, progress);
    return pack;
}

void runRequestedDrill(Program& program, const DrillRequest& request) {
    initialiseProgram(program);
    program.draws.seed(program.secondsOfDay());
    program.console.armExitKey();
    DrillState& state = program.drill.state;
    state.refToVerseLeft = program.pack.cards.cardCount;
    state.verseToRefLeft = program.pack.cards.cardCount;
    state.direction = request.direction;
    program.drill.typed = request.typed;
    program.console.clearScreen();
    runProgramFrom(program, [&] {
        DrillTools tools = program.drillTools();
        runDrill(tools);
        return ShellEntry::ShowMainMenu;
    });
}

}  // namespace corvalin
