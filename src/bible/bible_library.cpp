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

LookedUpCards BibleLibrary::cards(std::string_view reference, std::string_view bible) {
    if (isBlank(reference)) return {{}, {}, "no reference: name a verse, such as John 3:16"};
    const BibleListing installed = bibles();
    if (installed.problem) return {{}, {}, installed.problem};
    const BibleChoice choice = chooseBible(installed.bibles, bible.empty() ? chosenByEnvironment() : bible);
    if (choice.problem) return {{}, {}, choice.problem};
    const PassageLookup lookup = opened().source->passages(choice.bible.name, std::string(reference));
    if (lookup.problem) return {{}, choice.bible, lookup.problem};
    PassageCards made = cardsFromPassages(lookup.passages);
    if (!made.problem && made.cards.empty()) {
        made.problem = choice.bible.abbreviation + " has no text for " + std::string(reference);
    }
    return {std::move(made.cards), choice.bible, std::move(made.problem)};
}

}  // namespace corvalin
