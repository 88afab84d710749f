#include "cards/pocket_cards.h"

#include <filesystem>

#include "console/code_page_437.h"
#include "console/utf8.h"
#include "packs/pak_file.h"

namespace corvalin {
namespace {

std::string_view withoutBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

PocketCard pocketCardOf(const ScriptureCard& card, const std::string& packName) {
    std::string verse;
    for (const std::string& field : card.lineFields) {
        const std::string_view line = withoutBlanks(shownLineText(field));
        if (line.empty()) continue;
        if (!verse.empty()) verse += ' ';
        verse += line;
    }
    return {cp437ToUtf8(withoutBlanks(card.reference)), cp437ToUtf8(verse), packName};
}

std::string packNameOf(const std::string& path) {
    const std::string name = std::filesystem::path(path).stem().string();
    // A name that is not UTF-8 is shown as the screen shows it.
    return decodeUtf8(name) ? name : cp437ToUtf8(displayName(name));
}

std::vector<PocketCard> pocketCardsOf(const std::string& path) {
    PakFile pack = PakFile::openForReading(path);
    const std::string name = packNameOf(path);
    const std::int64_t count = pack.cardCount();
    // A file far past the most a pack holds is no pack, and is not read.
    if (count > ScriptureCard::maxCards) {
        throw Failure(FailureKind::TableIndexOutOfRange, "", path,
                      "holds more than " + std::to_string(ScriptureCard::maxCards) + " cards");
    }
    std::vector<PocketCard> cards;
    for (std::int64_t n = 1; n <= count; ++n)
        cards.push_back(pocketCardOf(ScriptureCard::fromRecord(pack.readCardRecord(n)), name));
    return cards;
}

}  // namespace corvalin
