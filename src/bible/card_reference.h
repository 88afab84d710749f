#pragma once

#include <string>
#include <string_view>

#include "bible/bible_source.h"

namespace corvalin {

// A book as cards name it: its OSIS name, with a blank after a leading number ("1 Cor", "Ps",
// "John"). OSIS names are short enough for a reference of 15 characters and the same whatever
// language the program runs in.
std::string shortBookName(std::string_view osisBook);

// "John 3:16" for one verse, "1 Cor 13:4-7" for a run of verses; both in the same chapter.
std::string cardReference(const BibleVerse& first, const BibleVerse& last);

}  // namespace corvalin
