#include "shell/requested_drill.h"

#include <set>
#include <vector>

#include "console/code_page_437.h"
#include "drill/question_cycle.h"
#include "packs/folder_contents.h"

namespace corvalin {
namespace {

// Leaves in the store the cards due now or never reviewed, in the order of the pack; the same
// verses twice are asked once.
void keepDueCards(DrillPack& pack, ProgressKeeper& progress) {
    VerseStore& store = pack.loaded.cards;
    const std::vector<KnownCard> cards = progress.standings(namesOfCards(store), progress.today());
    const ReviewCalendar& calendar = progress.scheduling().calendar;
    std::set<std::string> asked;
    VerseStore due;
    for (int n = 1; n <= store.cardCount; ++n) {
        const auto index = static_cast<std::size_t>(n - 1);
        if (!asked.insert(cards[index].key).second) continue;
        const std::optional<CardState>& state = cards[index].standing.state;
        const std::chrono::sys_seconds dueAt = state ? calendar.startOf(state->due) : progress.now();
        if (dueAt <= progress.now()) {
            due.storeCard(++due.cardCount, ScriptureCard{store.references[n], store.verseLines[n]});
        } else if (!pack.nextDue || dueAt < *pack.nextDue) {
            pack.nextDue = dueAt;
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

void drillAsRequested(DrillTools tools, const DrillRequest& request) {
    DrillState& state = tools.session.state;
    state.refToVerseLeft = tools.pack.cards.cardCount;
    state.verseToRefLeft = tools.pack.cards.cardCount;
    state.direction = request.direction;
    tools.session.typed = request.typed;
    runDrill(tools);
}

}  // namespace corvalin
