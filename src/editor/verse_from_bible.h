#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "bible/bible_library.h"
#include "packs/scripture_card.h"

namespace corvalin {

// The verse lines of the passage a typed reference names, for card entry's Tab.
struct VerseLines {
    std::optional<std::array<std::string, ScriptureCard::lineCount>> lines;  // each blank-padded to 70
    std::string whyNot;  // when there are none, in a few words for the screen
};

// Looks the reference (code page 437, as typed) up in the installed Bible; the lines only when
// the passage fits one card.
VerseLines verseLinesFor(BibleLibrary& bible, std::string_view typedReference);

}  // namespace corvalin
