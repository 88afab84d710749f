#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bible/bible_plugin.h"
#include "bible/bible_source.h"
#include "packs/scripture_card.h"

namespace corvalin {

struct BibleListing {
    std::vector<BibleModule> bibles;
    std::optional<std::string> problem;  // why the installed Bibles cannot be listed
};

struct LookedUpCards {
    std::vector<ScriptureCard> cards;
    BibleModule bible;                   // the Bible they were taken from
    std::optional<std::string> problem;  // the cards are only sound without one
};

// One verse by its place: the OSIS book, the chapter and the verse.
struct VersePlace {
    std::string book;
    int chapter = 0;
    int verse = 0;
    bool operator==(const VersePlace&) const = default;
};

// Verses looked up in the installed SWORD Bibles. Nothing of SWORD is loaded before the first
// call that needs it, so a run that never looks anything up neither waits for it nor holds its
// memory. That first reading of the SWORD library then serves every later call.
class BibleLibrary {
public:
    // With the plugin beside the running program or in ../lib/corvalin.
    BibleLibrary();
    explicit BibleLibrary(std::vector<std::filesystem::path> pluginPlaces);

    BibleListing bibles();

    // Cards for a reference as people write it ("John 3:16", "Rom 3:23; 6:23", "Ps 23") from
    // the Bible that `bible` names by name or abbreviation in any case; when it names none, the
    // one that CORVALIN_BIBLE names, else the King James Version, else the first English Bible,
    // else the first.
    LookedUpCards cards(std::string_view reference, std::string_view bible = {});

    // The verses a reference names, in order, in the Bible chosen as for cards(); nothing when
    // no Bible is installed or the reference names no verse of it.
    std::optional<std::vector<VersePlace>> versesNamed(std::string_view reference);

private:
    const OpenedBibleSource& opened();
    struct Lookup {
        PassageLookup found;
        BibleModule bible;
    };
    // The passages of a reference in the Bible chosen as for cards().
    Lookup passages(std::string_view reference, std::string_view bible);

    std::vector<std::filesystem::path> pluginPlaces_;
    std::optional<OpenedBibleSource> opened_;
};

}  // namespace corvalin
