#include "bible/bible_library.h"

#include <utility>

#include "bible/bible_choice.h"
#include "bible/bible_plugin.h"
#include "bible/passage_cards.h"

namespace corvalin {
namespace {

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

BibleLibrary::BibleLibrary() : BibleLibrary(biblePluginPlacesOfThisProgram()) {}

BibleLibrary BibleLibrary::preferring(std::string preferred) {
    return BibleLibrary(biblePluginPlacesOfThisProgram(), std::move(preferred));
}

BibleLibrary::BibleLibrary(std::vector<std::filesystem::path> pluginPlaces, std::string preferred)
    : pluginPlaces_(std::move(pluginPlaces)), preferred_(std::move(preferred)) {}

Result<BibleSource*> BibleLibrary::source() {
    if (!opened_) opened_ = openBibleSource(pluginPlaces_);
    if (!*opened_) return opened_->failure();
    return (*opened_)->get();
}

Result<std::vector<BibleModule>> BibleLibrary::bibles() {
    const Result<BibleSource*> library = source();
    if (!library) return library.failure();
    return (*library)->bibles();
}

Result<BibleLibrary::Lookup> BibleLibrary::passages(std::string_view reference, std::string_view bible) {
    if (isBlank(reference)) {
        return Failure::saying(FailureKind::NotUnderstood, "no reference: name a verse, such as John 3:16");
    }
    const Result<std::vector<BibleModule>> installed = bibles();
    if (!installed) return installed.failure();
    const Result<BibleModule> choice = chooseBible(*installed, bible.empty() ? preferred_ : bible);
    if (!choice) return choice.failure();
    Result<std::vector<BiblePassage>> found = (*source())->passages(choice->name, std::string(reference));
    if (!found) return found.failure();
    return Lookup{std::move(*found), *choice};
}

Result<LookedUpCards> BibleLibrary::cards(std::string_view reference, std::string_view bible) {
    Result<Lookup> lookup = passages(reference, bible);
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
    const Result<Lookup> lookup = passages(reference, {});
    if (!lookup) return lookup.failure();
    std::vector<VersePlace> places;
    for (const BiblePassage& passage : lookup->passages) {
        for (const BibleVerse& verse : passage) places.push_back({verse.book, verse.chapter, verse.verse});
    }
    if (places.empty())
        return Failure::saying(FailureKind::NotFound, "no such verse: " + std::string(reference));
    return places;
}

}  // namespace corvalin
