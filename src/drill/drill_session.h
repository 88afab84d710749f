#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bible/bible_library.h"
#include "console/text_console.h"
#include "drill/random_draw.h"
#include "packs/loaded_pack.h"
#include "progress/keeper/progress_keeper.h"
#include "progress/keeper/review_session.h"
#include "progress/log/review.h"

namespace corvalin {

// How a card fared in one drill direction.
enum class CardStatus : std::int16_t {
    NotAsked = 0,
    Known = 1,
    Missed = 2,
    MissedOnRetest = 3,
    KnownOnRetest = 4,
    LeftOut = 5,  // nothing to ask: a typed drill of a card without verse words
};

// A card missed in the latest drill, to be asked once in a retest: its number in the pack.
struct RetestEntry {
    std::int16_t card = 0;
    bool graded = false;  // in the retest under way
};

// The drill's counters, as the score line and the direction menu read them.
struct DrillState {
    DrillDirection direction = DrillDirection::ReferenceToVerse;
    std::int16_t refToVerseLeft = 0;
    std::int16_t verseToRefLeft = 0;
    std::int16_t askedCount = 0;
    std::int16_t correctCount = 0;
    std::int16_t missedRefToVerseLeft = 0;
    std::int16_t missedVerseToRefLeft = 0;
};

// All that a drill and the retest after it keep: the counters, how each card fared in each
// direction, and the retest lists. It outlives the drill until the next one, so that the main
// menu's retest finds the missed cards as the drill left them.
struct DrillSession {
    DrillState state;
    std::array<CardStatus, VerseStore::tableSize> refToVerseStatus{};
    std::array<CardStatus, VerseStore::tableSize> verseToRefStatus{};
    std::vector<RetestEntry> missedRefToVerse;
    std::vector<RetestEntry> missedVerseToRef;
    bool typed = false;  // the answers are typed and checked (corvalin drill --type)
    // What the drill and its retest know of their cards' states and answers.
    ReviewSession reviews;
};

// What a drill or a retest works with.
struct DrillTools {
    TextConsole& console;
    const LoadedPack& pack;
    DrillSession& session;
    CardDraws& draws;
    ProgressKeeper& progress;
    BibleLibrary& bible;
};

}  // namespace corvalin
