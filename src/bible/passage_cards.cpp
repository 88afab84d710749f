#include "bible/passage_cards.h"

#include <algorithm>
#include <array>

#include "bible/card_reference.h"
#include "bible/verse_text.h"
#include "console/line_wrapping.h"

namespace corvalin {
namespace {

// A verse with its text as a pack holds it.
struct PackedVerse {
    const BibleVerse* verse;
    std::string text;
};

bool follows(const BibleVerse& next, const BibleVerse& previous) {
    return next.book == previous.book && next.chapter == previous.chapter && next.verse == previous.verse + 1;
}

// The card for a run of verses, or nothing when they do not fit on one.
std::optional<ScriptureCard> cardOf(std::span<const PackedVerse> run) {
    const std::string reference = cardReference(*run.front().verse, *run.back().verse);
    if (reference.size() > ScriptureCard::referenceLength) return std::nullopt;
    std::string text;
    for (const PackedVerse& verse : run) text += (text.empty() ? "" : " ") + verse.text;
    const auto lines = wrapAtBlanks(text, ScriptureCard::lineTextLength);
    if (!lines || lines->size() > ScriptureCard::lineCount) return std::nullopt;
    std::array<std::string, ScriptureCard::lineCount> texts;
    std::copy(lines->begin(), lines->end(), texts.begin());
    return ScriptureCard::fromTexts(reference, texts);
}

std::size_t linesUsed(const ScriptureCard& card) {
    std::size_t used = 0;
    for (std::size_t line = 0; line < card.lineFields.size(); ++line) {
        if (card.lineFields[line].find_first_not_of(" \\") != std::string::npos) used = line + 1;
    }
    return used;
}

// The best way to cut the first verses of a run into cards found so far: fewest cards, then the
// fullest of them as little full as can be, then the lines as evenly shared as can be, so that a
// passage is shared out evenly ("Ps 23:1-3" and "Ps 23:4-6" rather than 1-5 and 6).
struct Cutting {
    std::size_t cards = 0;
    std::size_t fullest = 0;  // lines of the fullest card
    std::size_t squares = 0;  // the sum of the squares of the cards' lines
    std::size_t lastStart = 0;
    bool operator<(const Cutting& other) const {
        if (cards != other.cards) return cards < other.cards;
        if (fullest != other.fullest) return fullest < other.fullest;
        return squares < other.squares;
    }
};

Failure unfit(const BibleVerse& verse, std::string_view why) {
    return Failure::saying(FailureKind::NotUnderstood, cardReference(verse, verse) + std::string(why));
}

class CardMaker {
public:
    std::optional<Failure> add(const BiblePassage& passage) {
        for (const BibleVerse& verse : passage) {
            Result<PackedVerseText> packed = packVerseText(verse.text);
            if (!packed) return unfit(verse, ": " + std::string(packed.failure().what()));
            made_.plainLetters += packed->plainLetters;
            if (packed->text.empty()) {
                made_.versesWithoutText.push_back(cardReference(verse, verse));
                finishRun();
                continue;
            }
            if (!run_.empty() && !follows(verse, *run_.back().verse)) finishRun();
            PackedVerse packedVerse{&verse, std::move(packed->text)};
            if (cardOf(std::span(&packedVerse, 1))) {
                run_.push_back(std::move(packedVerse));
            } else {
                finishRun();
                if (auto problem = addInParts(packedVerse)) return problem;
            }
            if (made_.cards.size() > static_cast<std::size_t>(ScriptureCard::maxCards)) return tooMany();
        }
        finishRun();
        if (made_.cards.size() > static_cast<std::size_t>(ScriptureCard::maxCards)) return tooMany();
        return std::nullopt;
    }

    PassageCards made() && { return std::move(made_); }

private:
    static Failure tooMany() {
        return Failure::saying(
            FailureKind::PackFull,
            "more cards than the " + std::to_string(ScriptureCard::maxCards) + " that a pack can hold");
    }

    // Cards for the run: as few as hold it, as evenly filled as can be. Each verse of the run
    // fits a card of its own, so there is always a way.
    void finishRun() {
        const std::size_t count = run_.size();
        // best[k]: the best cutting of the first k verses of the run.
        std::vector<std::optional<Cutting>> best(count + 1);
        best[0] = Cutting{};
        for (std::size_t end = 1; end <= count; ++end) {
            for (std::size_t start = end; start-- > 0;) {
                if (!best[start]) continue;
                const std::optional<ScriptureCard> card = cardOf(std::span(run_).subspan(start, end - start));
                if (!card) break;  // more verses fit no better
                const std::size_t lines = linesUsed(*card);
                const Cutting cutting{best[start]->cards + 1, std::max(best[start]->fullest, lines),
                                      best[start]->squares + lines * lines, start};
                if (!best[end] || cutting < *best[end]) best[end] = cutting;
            }
        }
        std::vector<ScriptureCard> made;
        for (std::size_t end = count; end > 0; end = best[end]->lastStart) {
            const std::size_t start = best[end]->lastStart;
            made.push_back(*cardOf(std::span(run_).subspan(start, end - start)));
        }
        made_.cards.insert(made_.cards.end(), made.rbegin(), made.rend());
        run_.clear();
    }

    // A verse too long for a card, on as few cards as hold it, its lines shared out evenly.
    std::optional<Failure> addInParts(const PackedVerse& verse) {
        const auto lines = wrapAtBlanks(verse.text, ScriptureCard::lineTextLength);
        if (!lines) return unfit(*verse.verse, " has a word too long for a line of 70 characters");
        const std::size_t parts = (lines->size() + ScriptureCard::lineCount - 1) / ScriptureCard::lineCount;
        if (parts > kPartLetters.size()) return tooMany();
        const std::size_t perPart = (lines->size() + parts - 1) / parts;
        for (std::size_t part = 0; part < parts; ++part) {
            const std::string reference =
                cardReference(*verse.verse, *verse.verse, kPartLetters.substr(part, 1));
            if (reference.size() > ScriptureCard::referenceLength) {
                return unfit(*verse.verse, " is too long for a card, and its reference for a part of it");
            }
            std::array<std::string, ScriptureCard::lineCount> texts;
            const std::size_t first = part * perPart;
            const std::size_t last = std::min(first + perPart, lines->size());
            std::copy(lines->begin() + static_cast<std::ptrdiff_t>(first),
                      lines->begin() + static_cast<std::ptrdiff_t>(last), texts.begin());
            made_.cards.push_back(ScriptureCard::fromTexts(reference, texts));
        }
        return std::nullopt;
    }

    static constexpr std::string_view kPartLetters = "abcdefghijklmnopqrstuvwxyz";

    std::vector<PackedVerse> run_;
    PassageCards made_;
};

}  // namespace

Result<PassageCards> cardsFromPassages(std::span<const BiblePassage> passages) {
    CardMaker maker;
    for (const BiblePassage& passage : passages) {
        if (auto problem = maker.add(passage)) return std::move(*problem);
    }
    return std::move(maker).made();
}

}  // namespace corvalin
