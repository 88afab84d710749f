#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "packs/scripture_card.h"

namespace corvalin {

// The plain-text form of a pack, in UTF-8: each card is its reference on one line and its
// verse lines below, down to the last line with text, with a blank line between cards.
// Trailing blanks are dropped. A line that would be empty inside a card is written ".", and a
// line of nothing but dots gets one dot more, so that reading the text back gives every pack
// byte for byte.
std::string packToText(std::span<const ScriptureCard> cards);

// The tab-separated form that Anki's text import reads. Header lines preset the separator, HTML,
// the note type Basic (its Front the reference, its Back the verse; without it Anki takes the
// note type last used, which may have one field), the deck `deck` (see ankiDeckName) and the tag
// "corvalin". A line per card follows: the reference, a tab and the verse lines down to the last
// with text, both as HTML (see htmlOfLines), so that an empty line inside a verse stays one. A
// field that holds a quote is put in quotes, its quotes doubled, and so is a reference that
// begins with "#", which Anki would skip as a comment: Anki reads the fields as CSV does.
std::string packToAnkiTsv(std::span<const ScriptureCard> cards, std::string_view deck);

// The bare tab-separated form, for other programs: a line per card, the reference, a tab and the
// verse lines joined by blanks, as they are, but that a field a CSV reader would misread (one
// that begins with a quote, or a reference that begins with "#") is put in quotes, its quotes
// doubled.
std::string packToBareTsv(std::span<const ScriptureCard> cards);

struct TextProblem {
    std::size_t line;  // from 1; 0 for the text as a whole
    std::string message;
};

struct PackFromText {
    std::vector<ScriptureCard> cards;   // at most the cards a pack holds
    std::vector<TextProblem> problems;  // in line order; the cards are only sound when empty
    bool stoppedEarly = false;          // the problems reached maxProblems: the rest was not read
};

// A card being read: its reference and the lines gathered so far.
struct TextCardDraft {
    std::string reference;
    std::vector<std::string> lines;
    bool overflowReported = false;

    ScriptureCard card() const;
};

// Reads the plain-text form a line at a time. Cards are separated by one or more blank lines.
// A text whose first line is a header of the tab-separated form ("#separator:tab"), or holds a
// tab, is read as that form instead: a card a line, "#" lines skipped, quoted fields unquoted
// (in the bare form only a field that is wholly quoted). When a header line before the cards
// says "#html:true", the fields are HTML: a "<br>" begins a line of the card and the entities
// that packToAnkiTsv writes are characters again.
// A verse line of more than 70 characters is wrapped at blanks; every line of the text begins
// a line of the card, so the lines of an exported pack stay as they are. Problems are
// reported with their line numbers, up to maxProblems; past the most cards a pack holds, or
// past that many problems, nothing more can change the outcome and done() tells the caller
// to stop, so that a text of any size is read in little memory.
class PackTextReader {
public:
    static constexpr std::size_t maxProblems = 100;

    // The next line of the text, without its line end.
    void readLine(std::string_view line);
    // The next line is longer than `limit` bytes and was not kept.
    void skipOverlongLine(std::size_t limit);
    bool done() const;
    PackFromText finish();

private:
    enum class Form { NotKnown, Text, QuotedTsv, BareTsv };
    void readTextLine(std::string_view line);
    void readTsvLine(std::string_view line);
    void beginCard(std::string_view reference);
    std::optional<std::string> packLine(std::string_view line);
    void addVerseLine(const std::string& bytes);
    void finishCard();
    void problem(std::string message);

    PackFromText result_;
    std::optional<TextCardDraft> draft_;
    int cardsBegun_ = 0;
    std::size_t number_ = 0;  // of the line being read
    Form form_ = Form::NotKnown;
    bool html_ = false;
    std::string openRecord_;  // of the tab-separated form, whose quoted field goes on to the next line
    std::size_t recordStart_ = 0;
};

// The whole of a text read with a PackTextReader.
PackFromText packFromText(std::string_view text);

}  // namespace corvalin
