#pragma once

#include <array>
#include <string>
#include <string_view>

#include "packs/scripture_card.h"

namespace corvalin {

// What the review log knows a card by: its reference and its verse text, blanks at the ends of
// each dropped (UTF-8). The same verse in two packs shares its progress; a card whose text was
// edited is a new card.
std::string cardKey(std::string_view cp437Reference,
                    const std::array<std::string, ScriptureCard::lineCount>& lineFields);

}  // namespace corvalin
