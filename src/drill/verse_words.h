#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/key.h"
#include "packs/scripture_card.h"

namespace corvalin {

// One word of a verse as the typing drill asks for it: where it stands in the verse frame,
// and the key that types it.
struct VerseWord {
    std::size_t line = 0;    // 0 to 5
    std::size_t column = 0;  // in the line's text, from 0
    std::string text;        // as shown, punctuation and all (code page 437)
    // Its first letter in lower case, or its first digit; 0 for punctuation that stands alone
    // (a dash between blanks), which is shown with the word before it and never typed.
    std::uint8_t key = 0;
};

// The words of a verse's six line fields in order, parted by blanks.
std::vector<VerseWord> verseWords(const std::array<std::string, ScriptureCard::lineCount>& lineFields);

// Whether the key types the word: its first letter in either case, or its first digit.
bool typesWord(const VerseWord& word, Key key);

}  // namespace corvalin
