#pragma once

#include <filesystem>
#include <functional>

#include "console/text_console.h"
#include "packs/scripture_card.h"

namespace corvalin {

// Told of each card written back changed, as it was and as it is now: for the progress log,
// which lets a card's history go with it.
using CardEdited = std::function<void(const ScriptureCard& before, const ScriptureCard& after)>;

// Asks for an existing pack and shows its cards one at a time: Page Up and Page Down step
// through them, "E" retypes one field and writes the card back in place, Escape leaves.
void browseCards(TextConsole& console, const std::filesystem::path& folder, const CardEdited& edited);

}  // namespace corvalin
