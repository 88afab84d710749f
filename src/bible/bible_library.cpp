/*
 * Answers questions about Bible references with cards, verse places or verse keys. The public
 * calls take the lock and then go through passages(), which checks the reference, opens the source
 * if needed, chooses a Bible and fetches the verses. The plugin is opened at the first request
 * that needs it, and the outcome is kept in a state shared with the functions that verseNamer()
 * hands out.
 */
#include "bible/bible_library.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "bible/bible_choice.h"
#include "bible/bible_plugin.h"
#include "bible/card_reference.h"
#include "bible/passage_cards.h"
#include "bible/reference_syntax.h"

namespace corvalin {
namespace {

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// The text of a pack: 120 cards of six lines of 70 characters.
constexpr std::size_t kPackText = static_cast<std::size_t>(ScriptureCard::maxCards) *
                                  ScriptureCard::lineCount * ScriptureCard::lineTextLength;
// No verse takes less of a card than a short word and a blank, "Jesus wept." is eleven.
constexpr std::size_t kMostVerses = kPackText / 12;
// The UTF-8 of a verse is longer than its text in a pack: letters of two or three bytes, blanks
// that are collapsed, paragraph marks.
constexpr std::size_t kMostTextBytes = 4 * kPackText;

// Names the reference as the user gave it, which the failure from making the cards need not do.
Failure tooMuch(std::string_view reference) {
    return Failure::saying(FailureKind::PackFull,
                           std::string(reference) + " names more than a pack can hold");
}

std::string joined(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "" : ", ") + text;
    return list;
}

}  // namespace

// Kept behind a shared_ptr so that a function from verseNamer() can go on using it after the
// BibleLibrary is gone.
struct BibleLibrary::Shared {
    // SWORD serves one caller at a time; the progress log's writer may ask from a thread of its own.
    std::mutex lock;
    std::vector<std::filesystem::path> pluginPlaces;
    std::string preferred;
    // Empty until the first request. It then holds the source or the failure to open it, so a
    // failed opening is not tried again.
    std::optional<Result<std::unique_ptr<BibleSource>>> opened;
};

BibleLibrary::BibleLibrary() : BibleLibrary(biblePluginPlacesOfThisProgram()) {}

BibleLibrary::BibleLibrary(std::vector<std::filesystem::path> pluginPlaces, std::string preferred)
    : shared_(std::make_shared<Shared>()) {
    shared_->pluginPlaces = std::move(pluginPlaces);
    shared_->preferred = std::move(preferred);
}

BibleLibrary BibleLibrary::preferring(std::string preferred) {
    return BibleLibrary(biblePluginPlacesOfThisProgram(), std::move(preferred));
}

// The caller must hold the lock, as this may fill `opened`. The pointer returned is borrowed:
// Shared keeps the ownership.
Result<BibleSource*> BibleLibrary::source(Shared& shared) {
    if (!shared.opened) shared.opened = openBibleSource(shared.pluginPlaces);
    if (!*shared.opened) return shared.opened->failure();
    return (*shared.opened)->get();
}

Result<std::vector<BibleModule>> BibleLibrary::bibles() {
    const std::lock_guard lock(shared_->lock);
    const Result<BibleSource*> library = source(*shared_);
    if (!library) return library.failure();
    return (*library)->bibles();
}

// The common path of the look-ups. The caller must already hold the lock; taking it here as well
// would lock a std::mutex twice from one thread. Callers that need only verse numbers pass
// withText as false.
Result<BibleLibrary::Lookup> BibleLibrary::passages(Shared& shared, std::string_view reference,
                                                    std::string_view bible, bool withText) {
    if (isBlank(reference)) {
        return Failure::saying(FailureKind::NotUnderstood, "no reference: name a verse, such as John 3:16");
    }
    // Before SWORD sees it: SWORD trusts its reading of references too far.
    const Result<std::vector<std::string>> books = booksOfReference(reference);
    // Returning before source() also means that a reference that cannot be read does not cause the
    // plugin to be loaded.
    if (!books) return books.failure();
    const Result<BibleSource*> library = source(shared);
    if (!library) return library.failure();
    const std::vector<BibleModule> installed = (*library)->bibles();
    // An empty `bible` falls back to the preferred one, and if that is empty too, chooseBible()
    // applies its own default.
    const Result<BibleModule> choice = chooseBible(installed, bible.empty() ? shared.preferred : bible);
    if (!choice) return choice.failure();
    for (const std::string& book : *books) {
        const std::vector<BibleBook> meant = (*library)->booksNamed(choice->name, book);
        // Only two or more meanings are ambiguous. A book with no match is not refused here but
        // left to the passage look-up below.
        if (meant.size() < 2) continue;
        // Sized in advance because transform() writes over existing elements and does not append.
        std::vector<std::string> names(meant.size());
        std::ranges::transform(meant, names.begin(), cardBookName);
        return Failure::saying(FailureKind::NotUnderstood,
                               std::string(reference) + ": " + book + " could be any of " + joined(names));
    }
    // The limits bound the work for a huge reference: 120 * 6 * 70 is 50400 characters, which
    // gives at most 4200 verses and 201600 bytes of text. They are generous estimates; whether the
    // text really fits is settled when cards are made from it.
    Result<std::vector<BiblePassage>> found = (*library)->passages({.bible = choice->name,
                                                                    .reference = std::string(reference),
                                                                    .mostVerses = kMostVerses,
                                                                    .withText = withText,
                                                                    .mostTextBytes = kMostTextBytes});
    if (!found) return found.failure();
    return Lookup{std::move(*found), *choice};
}

Result<LookedUpCards> BibleLibrary::cards(std::string_view reference, std::string_view bible) {
    const std::lock_guard lock(shared_->lock);
    Result<Lookup> lookup = passages(*shared_, reference, bible, true);
    if (!lookup) return lookup.failure();
    Result<PassageCards> made = cardsFromPassages(lookup->passages);
    // A passage within the look-up limits can still be too long for a pack, so PackFull is worded
    // anew with the reference; other failures pass through unchanged.
    if (!made) return made.failedWith(FailureKind::PackFull) ? tooMuch(reference) : made.failure();
    const std::string& name = lookup->bible.abbreviation;
    // Verses may be found and yet have no text in this Bible. With no cards at all that is a
    // failure, whereas a partial gap becomes a note below.
    if (made->cards.empty()) {
        return Failure::saying(FailureKind::NotFound, name + " has no text for " + std::string(reference));
    }
    // The cards are moved out of `made`, but its verse list and letter count stay valid for the
    // notes that follow.
    LookedUpCards looked{std::move(made->cards), lookup->bible, {}};
    if (!made->versesWithoutText.empty()) {
        looked.notes.push_back(name + " has no text for " + joined(made->versesWithoutText) + ": left out");
    }
    if (made->plainLetters > 0) {
        looked.notes.push_back(std::to_string(made->plainLetters) +
                               (made->plainLetters == 1 ? " letter" : " letters") +
                               " that code page 437 lacks written without the accent");
    }
    return looked;
}

Result<std::vector<VersePlace>> BibleLibrary::versesNamed(std::string_view reference) {
    const std::lock_guard lock(shared_->lock);
    // The empty Bible name selects the preferred Bible, so its verses decide which places exist.
    const Result<Lookup> lookup = passages(*shared_, reference, {}, false);
    if (!lookup) return lookup.failure();
    std::vector<VersePlace> places;
    for (const BiblePassage& passage : lookup->passages) {
        for (const BibleVerse& verse : passage) places.push_back({verse.book, verse.chapter, verse.verse});
    }
    if (places.empty())
        return Failure::saying(FailureKind::NotFound, "no such verse: " + std::string(reference));
    return places;
}

// Takes the shared state as an argument, so that the function from verseNamer() can call it
// without a BibleLibrary. It locks for itself, so callers must not hold the lock.
Result<std::string> BibleLibrary::verseKeysOf(Shared& shared, std::string_view reference) {
    const std::lock_guard lock(shared.lock);
    const Result<Lookup> lookup = passages(shared, reference, {}, false);
    if (!lookup) return lookup.failure();
    std::string keys;
    for (const BiblePassage& passage : lookup->passages) {
        for (const BibleVerse& verse : passage) {
            // Joins book, chapter and verse with dots and the verses with commas: book "John",
            // chapter 3, verses 16 and 17 give "John.3.16,John.3.17".
            keys += (keys.empty() ? "" : ",") + verse.book + "." + std::to_string(verse.chapter) + "." +
                    std::to_string(verse.verse);
        }
    }
    if (keys.empty())
        return Failure::saying(FailureKind::NotFound, "no such verse: " + std::string(reference));
    return keys;
}

Result<std::string> BibleLibrary::verseKeys(std::string_view reference) {
    return verseKeysOf(*shared_, reference);
}

std::function<std::optional<std::string>(std::string_view)> BibleLibrary::verseNamer() {
    // Captures a copy of the shared_ptr and not `this`, which keeps the source and its lock alive
    // as long as the function exists.
    return [shared = shared_](std::string_view reference) -> std::optional<std::string> {
        Result<std::string> keys = verseKeysOf(*shared, reference);
        // The reason is dropped here: the caller learns only that there are no keys, whether the
        // reference was unreadable or no Bible could be opened.
        if (!keys) return std::nullopt;
        return std::move(*keys);
    };
}

}  // namespace corvalin
