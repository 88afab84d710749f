#pragma once

#include <string>
#include <string_view>

namespace corvalin {

// The deck that Anki's text import is to put a pack's cards in: the pack's file name without its
// folder and without ".PAK", in its own case (Anki matches deck names in any case, so the case
// makes no second deck). What Anki would read as something else is written otherwise:
// control characters and bytes that are no UTF-8 as \xHH, as on the terminal (a line end would
// end the header line); "::", which makes a deck inside another, as ": :"; blanks and colons at
// either end, which Anki drops, are left out. A name that is then empty or a whole number (which
// Anki reads as a deck's id, and 1 is its Default deck) keeps its ".PAK"; one that is still
// empty or a number is "corvalin" followed by it.
std::string ankiDeckName(std::string_view packPath);

}  // namespace corvalin
