#pragma once

#include <filesystem>

#include "bible/bible_library.h"
#include "console/text_console.h"

namespace corvalin {

// Asks for a pack (created when it is new) and appends typed cards to it, each written once it
// is confirmed; Tab in a card's first verse line fills its lines from the installed Bible. Ends
// when the user wants no more cards or the pack is full.
void enterCards(TextConsole& console, const std::filesystem::path& folder, BibleLibrary& bible);

}  // namespace corvalin
