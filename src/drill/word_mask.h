#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drill/verse_words.h"

namespace corvalin {

// Which words of a verse a learning step hides behind their first letter: about `share` of
// them (0 to 1), always the same ones for the same card (`seed`), and every word a smaller
// share hides also hidden by a larger one, so each step hides more of what the one before hid.
std::vector<bool> hiddenWords(const std::vector<VerseWord>& words, double share, std::uint64_t seed);

// A word as a learning step shows it hidden: its first letter, then an underscore for each
// other letter or digit, its punctuation as it is ("For," "F__,").
std::string hiddenWordText(std::string_view word);

// A card's seed: the same for the same text.
std::uint64_t seedOf(std::string_view text);

}  // namespace corvalin
