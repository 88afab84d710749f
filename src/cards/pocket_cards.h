#pragma once

#include <string>
#include <vector>

#include "cards/card_pdf_maker.h"
#include "packs/scripture_card.h"

namespace corvalin {

// A card of a pack as it is printed: code page 437 as the Unicode characters it shows, the
// verse lines joined by blanks into one paragraph, the blanks that pad the fields gone.
PocketCard pocketCardOf(const ScriptureCard& card, const std::string& packName);

// The name a pack's cards show: its file name without the folder and the extension, in
// valid UTF-8 ("JOHN" for packs/JOHN.PAK).
std::string packNameOf(const std::string& path);

// Every card of the pack at `path`, in order. Throws Failure when it cannot be read.
std::vector<PocketCard> pocketCardsOf(const std::string& path);

}  // namespace corvalin
