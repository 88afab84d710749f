#pragma once

#include <span>
#include <vector>

#include "base/result.h"
#include "bible/bible_source.h"
#include "packs/scripture_card.h"

namespace corvalin {

// Scripture Cards of the passages, in order. Each card holds one verse or a run of consecutive
// verses of one chapter of one passage, as many as fit: the text wrapped at blanks into six lines
// of 70 characters, the reference ("Ps 23:1-3") into 15. Verses without text are left out and
// end a run. A verse that fits no card, or whose text a pack cannot hold, is a problem that
// names it (NotUnderstood).
Result<std::vector<ScriptureCard>> cardsFromPassages(std::span<const BiblePassage> passages);

}  // namespace corvalin
