#pragma once

#include <filesystem>

#include "console/text_console.h"

namespace corvalin {

// Asks for an existing pack and shows its cards one at a time: Page Up and Page Down step
// through them, "E" retypes one field and writes the card back in place, Escape leaves.
void browseCards(TextConsole& console, const std::filesystem::path& folder);

}  // namespace corvalin
