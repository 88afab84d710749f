#include "packs/verse_store.h"

#include "packs/failure.h"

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

}  // namespace corvalin
