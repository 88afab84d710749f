#pragma once

#include <string>

#include "packs/pak_file.h"
#include "packs/verse_store.h"

namespace corvalin {

// The pack chosen at a pack prompt for a drill or a printout: its file, open until the main
// menu's resets close it, its name as the user typed it, and its cards.
struct LoadedPack {
    PakFile file;
    std::string name;  // as typed, code page 437; the question screens show it on row 2
    VerseStore cards;
};

}  // namespace corvalin
