#pragma once

#include <string>
#include <string_view>

#include "bible/bible_source.h"

namespace corvalin {

// A book as cards name it: its OSIS name, with a blank after a leading number ("1 Cor", "Ps",
// "John"). OSIS names are short enough for a reference of 15 characters and the same whatever
// language the program runs in.
std::string shortBookName(std::string_view osisBook);

// A book as cards name it: by its short name in the Bible's own language where it has one
// (BibleVerse::localBook), else by shortBookName(). UTF-8.
std::string cardBookName(const BibleBook& book);

// The reference of a card, as a pack holds it: "John 3:16" for one verse, "1 Cor 13:4-7" for a
// run of verses, both in the same chapter; "Esth 8:9a" for the first part of a verse that takes
// several cards. The book in the Bible's own language when that fits the 15 characters of a
// card's reference, else as shortBookName() gives it.
std::string cardReference(const BibleVerse& first, const BibleVerse& last, std::string_view part = {});

}  // namespace corvalin
