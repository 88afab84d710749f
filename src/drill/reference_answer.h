#pragma once

#include <string_view>

#include "bible/bible_library.h"

namespace corvalin {

// Whether a typed reference names the card's verses: through the installed Bible when it knows
// both ("Jn 3 16" names John 3:16), otherwise when the texts are the same without regard to
// case and blanks. Both are code page 437.
bool namesTheSameVerses(BibleLibrary& bible, std::string_view typed, std::string_view cardReference);

}  // namespace corvalin
