#pragma once

#include <versekey.h>

#include <optional>
#include <string>
#include <vector>

namespace corvalin {

// A run of verses from `first` to `last`, both in the versification of the Bible it was read for.
struct VerseRange {
    sword::VerseKey first;
    sword::VerseKey last;
};

// The ranges a reference names, as SWORD reads references ("Jn 3:16-18", "Rom 3:23; 6:23",
// "Ps 23", "Jude 3"), in the versification of `versification`. Nothing when the text names no
// verse, names a book, chapter or verse the versification lacks, or names no book at all.
std::optional<std::vector<VerseRange>> verseRanges(const sword::VerseKey& versification,
                                                   const std::string& reference);

// At least the number of verses the ranges hold, told from their keys alone.
std::size_t versesSpanned(const std::vector<VerseRange>& ranges);

}  // namespace corvalin
