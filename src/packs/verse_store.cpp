#include "packs/verse_store.h"

#include "base/failure.h"

namespace corvalin {

void VerseStore::storeCard(std::int64_t n, const ScriptureCard& card) {
    if (n < 1 || n > ScriptureCard::maxCards) {
        throw Failure(FailureKind::TableIndexOutOfRange, "storing card " + std::to_string(n), "",
                      "a pack holds at most " + std::to_string(ScriptureCard::maxCards) + " cards");
    }
    const auto index = static_cast<std::size_t>(n);
    references[index] = card.reference;
    verseLines[index] = card.lineFields;
}

void VerseStore::loadCards(PakFile& pack, const std::function<void(std::int64_t)>& loaded) {
    const std::int64_t count = pack.cardCount();
    for (std::int64_t n = 1; n <= count; ++n) {
        storeCard(n, ScriptureCard::fromRecord(pack.readCardRecord(n)));
        if (loaded) loaded(n);
    }
    cardCount = static_cast<std::int16_t>(count);
}

}  // namespace corvalin
