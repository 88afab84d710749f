#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "console/text_console.h"
#include "packs/loaded_pack.h"

namespace corvalin {

enum class PackChoice { Loaded, BackToMainMenu };

// Lists the packs of the folder, asks for a name and loads that pack. Comes back with the pack
// loaded and its file open, or with the main menu to show when the name cannot be a file.
PackChoice choosePack(TextConsole& console, const std::filesystem::path& folder, LoadedPack& pack);

// The help text under the listing and its frame.
void showPackHelp(TextConsole& console);

// Reads every card of the open pack in, showing each card's number.
void loadPack(TextConsole& console, LoadedPack& pack);

// The lines a pack prompt shows under itself when it asks again: the name could not be opened
// (the failure's cause says why, with paths from the pack folder as the user typed them), or it
// names a pack without cards. `shownName` is as typed.
std::string cannotOpenNotice(std::string_view shownName, const Failure& failure,
                             const std::filesystem::path& folder = {});
std::string holdsNoCardsNotice(std::string_view shownName);

}  // namespace corvalin
