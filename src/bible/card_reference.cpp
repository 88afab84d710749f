/*
 * Builds the names and numbers printed on cards, preferring the Bible's own language and falling
 * back to the OSIS name where a local name is empty, cannot be packed or is too long.
 */
#include "bible/card_reference.h"

#include <cctype>

#include "bible/verse_text.h"
#include "packs/scripture_card.h"

namespace corvalin {

std::string shortBookName(std::string_view osisBook) {
    std::string name(osisBook);
    if (name.size() > 1 && std::isdigit(static_cast<unsigned char>(name[0])) &&
        std::isalpha(static_cast<unsigned char>(name[1]))) {
        name.insert(1, " ");
    }
    return name;
}

std::string cardBookName(const BibleBook& book) {
    return book.localName.empty() ? shortBookName(book.osis) : book.localName;
}

std::string cardReference(const BibleVerse& first, const BibleVerse& last, std::string_view part) {
    std::string numbers = ' ' + std::to_string(first.chapter) + ':' + std::to_string(first.verse);
    if (last.verse != first.verse) numbers += '-' + std::to_string(last.verse);
    numbers += part;
    if (!first.localBook.empty()) {
        // Measured after packing, since the limit counts the pack's characters, not UTF-8 bytes.
        // The fallback below is not measured here; cardOf() and addInParts() do that.
        const Result<PackedVerseText> local = packVerseText(first.localBook + numbers);
        if (local && local->text.size() <= ScriptureCard::referenceLength) return local->text;
    }
    return shortBookName(first.book) + numbers;
}

}  // namespace corvalin
