#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packs/scripture_card.h"
#include "packs/verse_store.h"

namespace corvalin {

// What the review log knows a card by.
struct CardIdentity {
    // The card as it reads: its reference and its verse text, blanks at the ends of each
    // dropped (UTF-8). The log keeps every name a card was seen by.
    std::string name;
    // What the card is: the verses its reference names ("verses:John.3.16"), so that a changed
    // text or another spelling of the same reference keeps the history; else its name.
    std::string key;

    bool operator==(const CardIdentity&) const = default;
};

// The start of the key of a card known by its verses.
inline constexpr std::string_view kVersesKeyPrefix = "verses:";

// The verses a reference names, as the installed Bible's versification names them
// ("John.3.16,John.3.17"); nothing when it names none. The Bible is the caller's: the progress
// layer knows no Bible.
using VerseNamer = std::function<std::optional<std::string>(std::string_view utf8Reference)>;

// A card's name from its fields (code page 437).
std::string cardName(std::string_view cp437Reference,
                     const std::array<std::string, ScriptureCard::lineCount>& lineFields);

// The same from a card's record in a pack file, without making the card.
std::string cardNameOfRecord(std::string_view record);
// The names of the cards of a store, in order.
std::vector<std::string> namesOfCards(const VerseStore& cards);

// The identity of a card by its name, the rule below all the rest: by the verses its reference
// names, else (without a namer, or for a reference that names no verse) by its name.
CardIdentity identityOfName(const std::string& name, const VerseNamer& namer);

// What the program knows a card by: its verses, as the log knows them already or as the Bible
// names them, else its name. The Bible, which costs more to load than the log to read, is asked
// only for a card the log does not know by its verses; a card the log knows by its text is asked
// of it again, so that it comes to be known by its verses.
class CardNamer {
public:
    CardNamer() = default;
    explicit CardNamer(VerseNamer verses) : verses_(std::move(verses)) {}

    // The log knows the card of this name by this key.
    void know(const std::string& name, const std::string& key);
    // The card of this name, known by `keyKnown` when the log gave that key for it.
    CardIdentity identityOf(std::string name, std::string_view keyKnown = {}) const;
    CardIdentity identityOf(std::string_view cp437Reference,
                            const std::array<std::string, ScriptureCard::lineCount>& lineFields) const;
    // The key of a card whose reference is this (UTF-8).
    std::string keyOfReference(std::string_view utf8Reference) const;

    const VerseNamer& verses() const { return verses_; }

private:
    VerseNamer verses_;
    // By card name, the verses the log knows a card by.
    std::map<std::string, std::string, std::less<>> known_;
};

}  // namespace corvalin
