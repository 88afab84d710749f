#pragma once

#include <filesystem>

#include "console/text_console.h"

namespace corvalin {

// The packs of the folder with "<ESC> for MENU" under them; only Escape leaves.
void showPackCatalogue(TextConsole& console, const std::filesystem::path& folder);

}  // namespace corvalin
