#pragma once

#include "run/command.h"

namespace corvalin {

// corvalin cards PACK... [-o FILE.pdf] [--paper a4|letter] [--print]: the cards of the packs as
// pocket cards to cut out, in a PDF, written or printed.
extern const Command cardsCommand;

}  // namespace corvalin
