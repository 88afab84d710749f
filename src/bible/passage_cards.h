#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "bible/bible_source.h"
#include "packs/scripture_card.h"

namespace corvalin {

struct PassageCards {
    std::vector<ScriptureCard> cards;
    std::vector<std::string> versesWithoutText;  // left out, by their references
    std::size_t plainLetters = 0;                // letters the code page lacks, written plain
};

// Scripture Cards of the passages, in order. Each card holds one verse or a run of consecutive
// verses of one chapter of one passage, as many as fit: the text wrapped at blanks into six lines
// of 70 characters, the reference ("Ps 23:1-3") into 15. Verses without text are left out and
// end a run. A verse too long for one card goes on as few cards as hold it, split at words and
// as evenly as can be, its parts named "Esth 8:9a", "Esth 8:9b". Fails with PackFull past the
// cards a pack holds, and with NotUnderstood, naming the verse, for a verse whose text a pack
// cannot hold.
Result<PassageCards> cardsFromPassages(std::span<const BiblePassage> passages);

}  // namespace corvalin
