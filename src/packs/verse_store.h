#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "packs/pak_file.h"
#include "packs/scripture_card.h"

namespace corvalin {

// The cards of a loaded pack. Tables are indexed by card number; entry 0 is never used.
struct VerseStore {
    static constexpr std::size_t tableSize = ScriptureCard::maxCards + 1;

    std::int16_t cardCount = 0;
    std::array<std::string, tableSize> references;
    std::array<std::array<std::string, ScriptureCard::lineCount>, tableSize> verseLines;

    // Stores card n (1 to maxCards) as entry n of references and verseLines. A card number out
    // of that range throws Failure(TableIndexOutOfRange): a pack can hold no more.
    void storeCard(std::int64_t n, const ScriptureCard& card);
    // Reads every card of the open pack in, calling `loaded` with each card's number.
    void loadCards(PakFile& pack, const std::function<void(std::int64_t)>& loaded = {});
};

}  // namespace corvalin
