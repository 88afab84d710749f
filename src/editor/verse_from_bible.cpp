#include "editor/verse_from_bible.h"

#include "console/code_page_437.h"

namespace corvalin {

VerseLines verseLinesFor(BibleLibrary& bible, std::string_view typedReference) {
    const std::string_view reference = typedReference.substr(0, typedReference.find_last_not_of(' ') + 1);
    if (reference.empty()) return {std::nullopt, "type the reference first, such as John 3:16"};
    const Result<LookedUpCards> looked = bible.cards(cp437ToUtf8(reference));
    if (looked.failedWith(FailureKind::NotInstalled))
        return {std::nullopt, "no Bible installed: sudo apt install sword-text-kjv"};
    if (!looked) return {std::nullopt, looked.failure().what()};
    if (looked->cards.size() != 1) return {std::nullopt, "too long for one card: use corvalin add"};
    std::array<std::string, ScriptureCard::lineCount> lines;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        lines[line] = std::string(shownLineText(looked->cards.front().lineFields[line]));
    }
    return {lines, {}};
}

}  // namespace corvalin
