#pragma once

#include "console/text_console.h"

namespace corvalin {

// The packs on disk with "<ESC> for MENU" under them; only Escape leaves.
void showPackCatalogue(TextConsole& console);

}  // namespace corvalin
