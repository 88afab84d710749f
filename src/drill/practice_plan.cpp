#include "drill/practice_plan.h"

#include <algorithm>
#include <set>

#include "console/code_page_437.h"
#include "progress/log/card_identity.h"

namespace corvalin {
namespace {

// The pack at `path`, loaded; nothing when it cannot be read.
std::optional<LoadedPack> loadedPack(const std::filesystem::path& path) {
    try {
        LoadedPack pack;
        pack.file = PakFile::openForReading(path.string());
        pack.name = displayName(path.filename().string());
        pack.cards.loadCards(pack.file);
        return pack;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// The names of the cards of the packs, in order.
std::vector<std::string> cardNames(std::span<const LoadedPack> packs) {
    std::vector<std::string> names;
    for (const LoadedPack& pack : packs) {
        std::vector<std::string> ofPack = namesOfCards(pack.cards);
        names.insert(names.end(), std::make_move_iterator(ofPack.begin()),
                     std::make_move_iterator(ofPack.end()));
    }
    return names;
}

// Every card of the packs with what the log knows of it, read in one look into the log.
std::vector<KnownCard> knownCards(std::span<const LoadedPack> packs, ProgressKeeper& progress) {
    return progress.standings(cardNames(packs), progress.today());
}

// Whether a card was first rated today.
bool begunToday(const CardStanding& standing, ReviewDay today, const ReviewCalendar& calendar) {
    return standing.firstRated && calendar.dayOf(*standing.firstRated) == today;
}

std::string plainReference(std::string_view text) {
    std::string plain;
    for (const char c : text) {
        if (c != ' ') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return plain;
}

}  // namespace

Practice practiceOfToday(std::span<const std::filesystem::path> packs, ProgressKeeper& progress,
                         int newPerDay) {
    Practice practice;
    for (const std::filesystem::path& path : packs) {
        if (std::optional<LoadedPack> pack = loadedPack(path)) practice.packs.push_back(std::move(*pack));
    }
    const ReviewDay today = progress.today();
    const std::vector<KnownCard> cards = knownCards(practice.packs, progress);
    std::vector<PracticeCard> due;
    std::vector<PracticeCard> fresh;
    int begun = 0;
    auto known = cards.begin();
    for (std::size_t pack = 0; pack < practice.packs.size(); ++pack) {
        for (std::int16_t number = 1; number <= practice.packs[pack].cards.cardCount; ++number, ++known) {
            if (!practice.reviews.know(known->key, known->standing.state)) continue;  // asked once
            const std::optional<CardState>& state = known->standing.state;
            if (!state) {
                fresh.push_back({pack, number, known->key, true, 1.0});
            } else if (state->due <= today) {
                due.push_back({pack, number, known->key, false,
                               progress.scheduling().scheduler.retrievability(*state, today)});
            }
            if (begunToday(known->standing, today, progress.scheduling().calendar)) ++begun;
        }
    }
    fresh.resize(std::min(fresh.size(), static_cast<std::size_t>(std::max(0, newPerDay - begun))));
    practice.queue = PracticeQueue(std::move(due), std::move(fresh));
    return practice;
}

Practice practiceOfLearning(const std::filesystem::path& path, std::span<const std::string> references,
                            ProgressKeeper& progress) {
    Practice practice;
    LoadedPack pack;
    pack.file = PakFile::openForReading(path.string());
    pack.name = displayName(path.filename().string());
    pack.cards.loadCards(pack.file);
    std::set<std::string> namedKeys;
    std::set<std::string> namedTexts;
    for (const std::string& reference : references) {
        namedKeys.insert(progress.keyOfReference(reference));
        namedTexts.insert(plainReference(reference));
    }
    std::vector<PracticeCard> learning;
    const std::vector<KnownCard> cards = knownCards(std::span(&pack, 1), progress);
    for (std::size_t n = 0; n < cards.size(); ++n) {
        const KnownCard& known = cards[n];
        if (!practice.reviews.know(known.key, known.standing.state)) continue;
        const bool named = namedKeys.contains(known.key) ||
                           namedTexts.contains(plainReference(cp437ToUtf8(pack.cards.references[n + 1])));
        if (references.empty() ? !known.standing.state : named) {
            learning.push_back({0, static_cast<std::int16_t>(n + 1), known.key, true, 1.0});
        }
    }
    practice.packs.push_back(std::move(pack));
    practice.queue = PracticeQueue({}, std::move(learning));
    return practice;
}

PracticeCount countOf(const Practice& practice) {
    PracticeCount count;
    std::set<std::size_t> packs;
    PracticeQueue queue = practice.queue;
    for (; !queue.empty(); queue.settle()) {
        ++(queue.front().isNew ? count.fresh : count.due);
        packs.insert(queue.front().pack);
    }
    count.packs = static_cast<int>(packs.size());
    return count;
}

}  // namespace corvalin
