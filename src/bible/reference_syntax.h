#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace corvalin {

// Far longer than any reference people write ("1 Cor 13:4-7; Rom 3:23; 6:23" is 28), and far
// shorter than what SWORD's reading of references can be trusted with.
inline constexpr std::size_t longestReference = 200;

// The books a reference names, as typed ("Jn", "1 Cor", "Song of Solomon"), in order; or,
// failing with NotUnderstood and a sentence that names the reference, why it is no reference:
// longer than longestReference; a number of more than three digits, which no chapter or verse
// has; a negative number; a character that no reference has; words left after the numbers of a
// passage ("Jn 3:16 and more"). A reference is passages parted by ";" or ",", each a book, or
// numbers that go on in the book before: "Rom 3:23; 6:23", "John 3:16,18", "Gen 1:1-2:3",
// "Gen 1:1-Exod 2:3". Nothing is read from any Bible here: the books and verses are SWORD's.
Result<std::vector<std::string>> booksOfReference(std::string_view reference);

// The references in the words of a command line, each word that begins with a book beginning
// one: "Phil 4:6-7" "Rom 8:28" are two, the shell's words John 3:16 one ("John 3:16"), and
// 1 Cor 13:4 one. A first word without a book is a reference of its own, which names no verse.
std::vector<std::string> referencesInWords(std::span<const std::string> words);

}  // namespace corvalin
