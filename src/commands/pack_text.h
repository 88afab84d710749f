#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packs/scripture_card.h"

namespace corvalin {

// The plain-text form of a pack, in UTF-8: each card is its reference on one line and its
// verse lines below, down to the last line with text, with a blank line between cards.
// Trailing blanks are dropped. A line that would be empty inside a card is written ".", and a
// line of nothing but dots gets one dot more, so that reading the text back gives every pack
// byte for byte.
std::string packToText(std::span<const ScriptureCard> cards);

// One line per card: the reference, a tab, and the verse lines joined by blanks, the form that
// flashcard programs import.
std::string packToTsv(std::span<const ScriptureCard> cards);

struct TextProblem {
    std::size_t line;  // from 1; 0 for the text as a whole
    std::string message;
};

struct PackFromText {
    std::vector<ScriptureCard> cards;
    std::vector<TextProblem> problems;  // in line order; the cards are only sound when empty
};

// Reads the plain-text form. Cards are separated by one or more blank lines. A verse line of
// more than 70 characters is wrapped at blanks; every line of the text begins a line of the
// card, so the lines of an exported pack stay as they are. Every problem found is reported.
PackFromText packFromText(std::string_view text);

}  // namespace corvalin
