#pragma once

#include <filesystem>
#include <functional>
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
    BibleModule bible;               // the Bible they were taken from
    std::vector<std::string> notes;  // what the user should know of them, one sentence each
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

    // Cards for a reference as people write it ("John 3:16", "Rom 3:23; 6:23", "Ps 23"), in
    // English or in the Bible's own language, from the Bible that `bible` names by name or
    // abbreviation in any case; when it names none, the preferred one, else the King James
    // Version, else the first English Bible, else the first. Verses without text are left out,
    // with a note. Fails with NotInstalled when no Bible is, NotFound when the reference or the
    // Bible names nothing there, NotUnderstood when the reference is none (booksOfReference())
    // or names a book that could be several, or the verses cannot be made into cards, PackFull as
    // soon as it is clear that the reference names more than a pack can hold, and Damaged when
    // the Bible's files cannot be read. No look-up reads more than a pack's worth of text.
    Result<LookedUpCards> cards(std::string_view reference, std::string_view bible = {});

    // The verses a reference names, in order, in the Bible chosen as for cards(), found from
    // their places alone: no text is read. Fails as cards() does.
    Result<std::vector<VersePlace>> versesNamed(std::string_view reference);
    // The same as one text, as the progress log knows a card by them: "John.3.16,John.3.17".
    Result<std::string> verseKeys(std::string_view reference);
    // verseKeys() as a function of the reference alone, nothing when it names no verse; safe to
    // call from another thread than the one that uses the library otherwise.
    std::function<std::optional<std::string>(std::string_view)> verseNamer();

private:
    struct Shared;  // what the namer shares: the plugin's source, and one caller at a time
    struct Lookup {
        std::vector<BiblePassage> passages;
        BibleModule bible;
    };
    static Result<BibleSource*> source(Shared& shared);
    // The passages of a reference in the Bible chosen as for cards(), with their text or not.
    static Result<Lookup> passages(Shared& shared, std::string_view reference, std::string_view bible,
                                   bool withText);
    static Result<std::string> verseKeysOf(Shared& shared, std::string_view reference);

    std::shared_ptr<Shared> shared_;
};

}  // namespace corvalin
