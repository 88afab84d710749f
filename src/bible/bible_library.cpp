#include "bible/bible_library.h"

#include <mutex>
#include <utility>

#include "bible/bible_choice.h"
#include "bible/bible_plugin.h"
#include "bible/passage_cards.h"

namespace corvalin {
namespace {

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

struct BibleLibrary::Shared {
    // SWORD serves one caller at a time; the progress log's writer may ask from a thread of its own.
    std::mutex lock;
    std::vector<std::filesystem::path> pluginPlaces;
    std::string preferred;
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

Result<BibleLibrary::Lookup> BibleLibrary::passages(Shared& shared, std::string_view reference,
                                                    std::string_view bible) {
    if (isBlank(reference)) {
        return Failure::saying(FailureKind::NotUnderstood, "no reference: name a verse, such as John 3:16");
    }
    const Result<BibleSource*> library = source(shared);
    if (!library) return library.failure();
    const std::vector<BibleModule> installed = (*library)->bibles();
    const Result<BibleModule> choice = chooseBible(installed, bible.empty() ? shared.preferred : bible);
    if (!choice) return choice.failure();
    Result<std::vector<BiblePassage>> found = (*library)->passages(choice->name, std::string(reference));
    if (!found) return found.failure();
    return Lookup{std::move(*found), *choice};
}

Result<LookedUpCards> BibleLibrary::cards(std::string_view reference, std::string_view bible) {
    const std::lock_guard lock(shared_->lock);
    Result<Lookup> lookup = passages(*shared_, reference, bible);
    if (!lookup) return lookup.failure();
    Result<std::vector<ScriptureCard>> made = cardsFromPassages(lookup->passages);
    if (!made) return made.failure();
    if (made->empty()) {
        return Failure::saying(FailureKind::NotFound,
                               lookup->bible.abbreviation + " has no text for " + std::string(reference));
    }
    return LookedUpCards{std::move(*made), lookup->bible};
}

Result<std::vector<VersePlace>> BibleLibrary::versesNamed(std::string_view reference) {
    const std::lock_guard lock(shared_->lock);
    const Result<Lookup> lookup = passages(*shared_, reference, {});
    if (!lookup) return lookup.failure();
    std::vector<VersePlace> places;
    for (const BiblePassage& passage : lookup->passages) {
        for (const BibleVerse& verse : passage) places.push_back({verse.book, verse.chapter, verse.verse});
    }
    if (places.empty())
        return Failure::saying(FailureKind::NotFound, "no such verse: " + std::string(reference));
    return places;
}

Result<std::string> BibleLibrary::verseKeysOf(Shared& shared, std::string_view reference) {
    const std::lock_guard lock(shared.lock);
    const Result<Lookup> lookup = passages(shared, reference, {});
    if (!lookup) return lookup.failure();
    std::string keys;
    for (const BiblePassage& passage : lookup->passages) {
        for (const BibleVerse& verse : passage) {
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
    return [shared = shared_](std::string_view reference) -> std::optional<std::string> {
        Result<std::string> keys = verseKeysOf(*shared, reference);
        if (!keys) return std::nullopt;
        return std::move(*keys);
    };
}

}  // namespace corvalin
