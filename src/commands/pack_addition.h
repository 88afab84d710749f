#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "packs/pack_folder.h"
#include "packs/pak_file.h"
#include "packs/scripture_card.h"

namespace corvalin {

// The cards that add puts into a pack, taken passage by passage and written at the end, all of
// them or none. A pack that is there is opened before the first passage, so that its cards count
// from the start and cards past what it can take are refused before the rest are looked up; one
// that is not there is made only to write the cards into. Every failure names the pack as the
// user gave it.
class PackAddition {
public:
    // With `duplicates`, a passage whose cards the pack holds already is taken all the same.
    PackAddition(NamedPack pack, bool duplicates);

    // Takes the cards of a passage; false, taking none, when the pack holds them all already.
    // Fails with PackFull, as the pack itself would, as soon as the cards taken would pass what
    // it can take.
    bool take(std::span<const ScriptureCard> cards);

    struct Added {
        std::size_t cards = 0;       // written now
        std::int64_t packCards = 0;  // in the pack after them
    };
    // Writes the cards taken after the last card of the pack as it is on the disk then.
    Added write();

private:
    NamedPack named_;
    PakFile pack_;  // not open while there is no such pack
    std::int64_t holding_ = 0;
    std::set<std::string> held_;  // the references of its cards as they are compared
    std::vector<std::string> records_;
};

}  // namespace corvalin
