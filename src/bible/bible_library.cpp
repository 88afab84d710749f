#include "bible/bible_library.h"

#include <cstdlib>

#include "bible/bible_choice.h"
#include "bible/passage_cards.h"

namespace corvalin {
namespace {

std::string_view chosenByEnvironment() {
    const char* value = std::getenv("CORVALIN_BIBLE");
    return value == nullptr ? std::string_view() : std::string_view(value);
}

bool isBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

BibleLibrary::BibleLibrary() : BibleLibrary(biblePluginPlacesOfThisProgram()) {}

BibleLibrary::BibleLibrary(std::vector<std::filesystem::path> pluginPlaces)
    : pluginPlaces_(std::move(pluginPlaces)) {}

const OpenedBibleSource& BibleLibrary::opened() {
    if (!opened_) opened_ = openBibleSource(pluginPlaces_);
    return *opened_;
}

BibleListing BibleLibrary::bibles() {
    const OpenedBibleSource& library = opened();
    if (library.problem) return {{}, library.problem};
    return {library.source->bibles(), std::nullopt};
}

BibleLibrary::Lookup BibleLibrary::passages(std::string_view reference, std::string_view bible) {
    if (isBlank(reference)) return {{{}, "no reference: name a verse, such as John 3:16"}, {}};
    const BibleListing installed = bibles();
    if (installed.problem) return {{{}, installed.problem}, {}};
    const BibleChoice choice = chooseBible(installed.bibles, bible.empty() ? chosenByEnvironment() : bible);
    if (choice.problem) return {{{}, choice.problem}, {}};
    return {opened().source->passages(choice.bible.name, std::string(reference)), choice.bible};
}

LookedUpCards BibleLibrary::cards(std::string_view reference, std::string_view bible) {
    const Lookup lookup = passages(reference, bible);
    if (lookup.found.problem) return {{}, lookup.bible, lookup.found.problem};
    PassageCards made = cardsFromPassages(lookup.found.passages);
    if (!made.problem && made.cards.empty()) {
        made.problem = lookup.bible.abbreviation + " has no text for " + std::string(reference);
    }
    return {std::move(made.cards), lookup.bible, std::move(made.problem)};
}

std::optional<std::vector<VersePlace>> BibleLibrary::versesNamed(std::string_view reference) {
    const Lookup lookup = passages(reference, {});
    if (lookup.found.problem) return std::nullopt;
    std::vector<VersePlace> places;
    for (const BiblePassage& passage : lookup.found.passages) {
        for (const BibleVerse& verse : passage) places.push_back({verse.book, verse.chapter, verse.verse});
    }
    if (places.empty()) return std::nullopt;
    return places;
}

}  // namespace corvalin
