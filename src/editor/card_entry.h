#pragma once

#include "console/text_console.h"

namespace corvalin {

// Asks for a pack (created when it is new) and appends typed cards to it, each written once it
// is confirmed. Ends when the user wants no more cards or the pack is full.
void enterCards(TextConsole& console);

}  // namespace corvalin
