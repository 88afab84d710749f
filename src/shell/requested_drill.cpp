#include "shell/requested_drill.h"

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "drill/question_cycle.h"
#include "packs/folder_contents.h"
#include "progress/card_key.h"
#include "shell/run_program.h"

namespace corvalin {
namespace {

// Leaves in the store the cards due now or never reviewed, in the order of the pack.
void keepDueCards(DrillPack& pack, ProgressKeeper& progress) {
    VerseStore& store = pack.store;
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

DrillPack loadDrillPack(const DrillRequest& request, ProgressKeeper& progress) {
    DrillPack pack;
    // By its whole path, since the program then works in its pack folder.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(request.pack, error);
    pack.file = PakFile::openForReading(nameOnDisk(error ? request.pack : whole.string()));
    pack.store.loadCards(pack.file);
    pack.packCards = pack.store.cardCount;
    if (request.dueOnly) keepDueCards(pack, progress);
    return pack;
}

void runRequestedDrill(Program& program, const DrillRequest& request) {
    initialiseProgram(program);
    program.random.seed(program.secondsOfDay());
    program.console.armExitKey();
    program.drill.refToVerseLeft = program.store.cardCount;
    program.drill.verseToRefLeft = program.store.cardCount;
    program.drill.direction = request.direction;
    program.drill.typed = request.typed;
    program.console.clearScreen();
    runProgramFrom(program, [](Program& drilling) { return runDrill(drilling); });
}

}  // namespace corvalin
