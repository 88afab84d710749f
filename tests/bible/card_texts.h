#pragma once

// What a reader sees of looked-up cards, without the blanks that fill their fields.

#include <span>
#include <string>
#include <vector>

#include "console/code_page_437.h"
#include "packs/scripture_card.h"

namespace corvalin::testing {

inline std::string withoutTrailingBlanks(std::string_view text) {
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

inline std::vector<std::string> shownReferences(std::span<const ScriptureCard> cards) {
    std::vector<std::string> references;
    for (const ScriptureCard& card : cards) references.push_back(withoutTrailingBlanks(card.reference));
    return references;
}

inline std::vector<std::string> shownLines(const ScriptureCard& card) {
    std::vector<std::string> lines;
    for (const std::string& field : card.lineFields)
        lines.push_back(withoutTrailingBlanks(shownLineText(field)));
    return lines;
}

// The verse lines of all the cards joined by blanks, in UTF-8.
inline std::string joinedText(std::span<const ScriptureCard> cards) {
    std::string text;
    for (const ScriptureCard& card : cards) {
        for (const std::string& line : shownLines(card)) {
            if (!line.empty()) text += (text.empty() ? "" : " ") + cp437ToUtf8(line);
        }
    }
    return text;
}

}  // namespace corvalin::testing
