#pragma once

#include <string>
#include <string_view>

#include "base/failure.h"
#include "ui/program.h"

namespace corvalin {

enum class PackChoice { Loaded, BackToMainMenu };

// Lists the packs, asks for a name and loads that pack into the verse store. Comes back with a
// pack loaded and its file open, or with the main menu to show when the name cannot be a file.
PackChoice choosePack(Program& program);

// The help text under the listing and its frame.
void showPackHelp(TextConsole& console);

// Reads every card of the open pack into the verse store, showing each card's number.
void loadPack(Program& program);

// The lines a pack prompt shows under itself when it asks again: the name could not be opened
// (the failure's cause says why), or it names a pack without cards. `shownName` is as typed.
std::string cannotOpenNotice(std::string_view shownName, const Failure& failure);
std::string holdsNoCardsNotice(std::string_view shownName);

}  // namespace corvalin
