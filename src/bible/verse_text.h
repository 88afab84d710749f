#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "packs/pack_characters.h"

namespace corvalin {

// A verse's text as a pack holds it.
struct PackedVerseText {
    std::string text;
    std::size_t plainLetters = 0;  // letters the code page lacks, written without their marks
};

// A verse's plain text as a pack holds it: code page 437, each run of blanks and line breaks
// one blank, none at either end, paragraph marks left out, and a Latin letter that the code
// page lacks written as the plain letter ("Ó" as "O"), so that one letter cannot keep a whole
// passage from a pack; or the first reason it cannot be.
Result<PackedVerseText> packVerseText(std::string_view utf8);

}  // namespace corvalin
