/*
 * Turns a card's fields into a name, and the name into the key the log finds the card by. The name
 * is one UTF-8 string: the reference, a line break, then the verse text. identityOfName cuts the
 * reference out again at that line break to ask the namer for its verses, and CardNamer puts the
 * keys it was told of ahead of that question.
 */
#include "progress/log/card_identity.h"

#include <algorithm>

#include "console/code_page_437.h"

namespace corvalin {
namespace {

constexpr std::string_view kNameKey = "text:";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // One character that is no blank was found, so a last one exists too: for two blanks, "ab" and
    // a blank, first is 2 and last is 3, a length of 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A card's name from its reference and line fields, strings or views of a record's bytes.
template <typename LineFields>
std::string nameOf(std::string_view cp437Reference, const LineFields& lineFields) {
    // Made in place: a reader of many cards makes a name for each.
    std::string name;
    appendCp437AsUtf8(name, trimmed(cp437Reference));
    name += '\n';
    const std::size_t verseStart = name.size();
    for (const std::string_view field : lineFields) {
        const std::string_view line = trimmed(shownLineText(field));
        if (line.empty()) continue;
        // The blank goes in only behind verse text, so empty lines leave no trace in the name.
        if (name.size() > verseStart) name += ' ';
        appendCp437AsUtf8(name, line);
    }
    return name;
}

}  // namespace

std::string cardName(std::string_view cp437Reference,
                     const std::array<std::string, ScriptureCard::lineCount>& lineFields) {
    return nameOf(cp437Reference, lineFields);
}

std::string cardNameOfRecord(std::string_view record) {
    std::array<std::string_view, ScriptureCard::lineCount> lineFields;
    // substr throws when it starts past the end, so the offset is held to the record's size: a
    // record cut short gives empty lines.
    for (std::size_t line = 1; line <= ScriptureCard::lineCount; ++line)
        lineFields[line - 1] =
            record.substr(std::min(lineFieldOffset(line), record.size()), ScriptureCard::lineFieldLength);
    return nameOf(record.substr(0, ScriptureCard::referenceLength), lineFields);
}

std::vector<std::string> namesOfCards(const VerseStore& cards) {
    std::vector<std::string> names;
    // A negative count would turn into a huge size when cast, so it is raised to 0 first.
    names.reserve(static_cast<std::size_t>(std::max<int>(cards.cardCount, 0)));
    for (int n = 1; n <= cards.cardCount; ++n)
        names.push_back(cardName(cards.references[n], cards.verseLines[n]));
    return names;
}

CardIdentity identityOfName(const std::string& name, const VerseNamer& namer) {
    const std::string reference = name.substr(0, name.find('\n'));
    if (namer && !reference.empty()) {
        if (const std::optional<std::string> verses = namer(reference)) {
            return {name, std::string(kVersesKeyPrefix) + *verses};
        }
    }
    return {name, std::string(kNameKey) + name};
}

void CardNamer::know(const std::string& name, const std::string& key) {
    // A key by text is dropped here, which leaves identityOf to go on to the namer for that name.
    if (key.starts_with(kVersesKeyPrefix)) known_.insert_or_assign(name, key);
}

CardIdentity CardNamer::identityOf(std::string name, std::string_view keyKnown) const {
    if (keyKnown.starts_with(kVersesKeyPrefix)) return {std::move(name), std::string(keyKnown)};
    if (const auto known = known_.find(name); known != known_.end()) return {std::move(name), known->second};
    return identityOfName(name, verses_);
}

CardIdentity CardNamer::identityOf(
    std::string_view cp437Reference,
    const std::array<std::string, ScriptureCard::lineCount>& lineFields) const {
    return identityOf(cardName(cp437Reference, lineFields));
}

std::string CardNamer::keyOfReference(std::string_view utf8Reference) const {
    // The line break makes a name with no verse text. The keys told to know are not looked at
    // here.
    return identityOfName(std::string(utf8Reference) + '\n', verses_).key;
}

}  // namespace corvalin
