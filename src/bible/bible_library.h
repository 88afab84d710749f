#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "bible/bible_source.h"
#include "packs/scripture_card.h"

namespace corvalin {

struct LookedUpCards {
    std::vector<ScriptureCard> cards;
    BibleModule bible;  // the Bible they were taken from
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
    // With the plugin in the first of these places that holds it, and the Bible that the
    // settings prefer by name or abbreviation (none: the usual choice).
    explicit BibleLibrary(std::vector<std::filesystem::path> pluginPlaces, std::string preferred = {});
    static BibleLibrary preferring(std::string preferred);

    // Fails with Damaged when the look-up cannot be loaded.
    Result<std::vector<BibleModule>> bibles();

    // Cards for a reference as people write it ("John 3:16", "Rom 3:23; 6:23", "Ps 23") from
    // the Bible that `bible` names by name or abbreviation in any case; when it names none, the
    // preferred one, else the King James Version, else the first English Bible, else the first.
    // Fails with NotInstalled when no Bible is, NotFound when the reference or the Bible names
    // nothing there, NotUnderstood when the verses cannot be made into cards.
    Result<LookedUpCards> cards(std::string_view reference, std::string_view bible = {});

    // The verses a reference names, in order, in the Bible chosen as for cards().
    Result<std::vector<VersePlace>> versesNamed(std::string_view reference);

private:
    Result<BibleSource*> source();
    struct Lookup {
        std::vector<BiblePassage> passages;
        BibleModule bible;
    };
    // The passages of a reference in the Bible chosen as for cards().
    Result<Lookup> passages(std::string_view reference, std::string_view bible);

    std::vector<std::filesystem::path> pluginPlaces_;
    std::string preferred_;
    std::optional<Result<std::unique_ptr<BibleSource>>> opened_;
};

}  // namespace corvalin
