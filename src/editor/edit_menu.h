#pragma once

#include <filesystem>

#include "bible/bible_library.h"
#include "console/text_console.h"
#include "editor/card_browser.h"

namespace corvalin {

// Main-menu choice 4: the edit menu, to which the catalogue, card entry and the browser come
// back, on the packs of the folder; ends at its "RETURN To Main Program". The browser tells
// `edited` of each card it changes.
void enterPackEditor(TextConsole& console, const std::filesystem::path& folder, BibleLibrary& bible,
                     const CardEdited& edited = {});

}  // namespace corvalin
