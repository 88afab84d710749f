#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "packs/pak_file.h"
#include "packs/scripture_card.h"

namespace corvalin {

// How a card fared in one drill direction.
enum class CardStatus : std::int16_t {
    NotAsked = 0,
    Known = 1,
    Missed = 2,
    MissedOnRetest = 3,
    KnownOnRetest = 4,
};

// A missed card copied for a retest: its reference and its six line fields, separators included.
struct RetestEntry {
    std::string reference;
    std::array<std::string, ScriptureCard::lineCount> lines;
};

// The loaded pack with its drill statuses and retest lists. Tables are indexed by card number;
// entry 0 is never used.
struct VerseStore {
    static constexpr std::size_t tableSize = ScriptureCard::maxCards + 1;

    std::int16_t cardCount = 0;
    std::array<std::string, tableSize> references;
    std::array<std::array<std::string, ScriptureCard::lineCount>, tableSize> verseLines;
    std::array<CardStatus, tableSize> refToVerseStatus{};
    std::array<CardStatus, tableSize> verseToRefStatus{};
    // Room for every card of a pack; the count of each list is its size.
    std::vector<RetestEntry> missedRefToVerse;
    std::vector<RetestEntry> missedVerseToRef;

    // Stores card n (1 to maxCards) as entry n of references and verseLines. A card number out
    // of that range throws Failure(TableIndexOutOfRange): a pack can hold no more.
    void storeCard(std::int64_t n, const ScriptureCard& card);
    // Reads every card of the open pack in, calling `loaded` with each card's number.
    void loadCards(PakFile& pack, const std::function<void(std::int64_t)>& loaded = {});
};

}  // namespace corvalin
