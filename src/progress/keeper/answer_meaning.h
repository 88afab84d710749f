#pragma once

#include <optional>
#include <string>

#include "progress/log/review.h"

// What the user's answer to a card means: one meaning for each key, in every mode of asking.
//   1  remembered: Good
//   2  forgotten: Again
//   3  shown again: logged, rated nothing; it makes the card's first 1 or 2 after it Again
//   Enter, after a typed answer: the rating the screen proposed for what was typed
// Only a card's first 1, 2 or Enter while it is asked is rated; an answer after it is logged.

namespace corvalin {

// How a typed answer went: the slips (wrong letters, words shown with ?, words given up) in a
// verse typed by the first letter of each word, or whether a reference typed names the card's.
struct TypedAnswer {
    int slips = 0;
    bool reference = false;  // a reference typed: a slip is a reference that names other verses
};

// What the user did at a card, as the screen that asked it tells it.
struct Response {
    std::optional<Grade> key;          // 1, 2 or 3; nothing when Enter took the rating proposed
    std::optional<TypedAnswer> typed;  // when the answer was typed
};

// How far a card has been answered while it is asked.
struct AnswersSoFar {
    bool rated = false;       // a 1, 2 or Enter was given
    bool shownAgain = false;  // a 3 was given before that

    bool operator==(const AnswersSoFar&) const = default;
};

// What an answer counts as: the grade of the drill's counters (Known, NeedsStudy, or
// InstantReview for one that asks the card again) and the rating it tells the scheduler, if any.
struct Verdict {
    Grade grade = Grade::Known;
    std::optional<Rating> rating;
};

// The rating a typed answer earns: without a slip Good; a verse of one or two slips Hard; more,
// or a reference that names other verses, Again.
Rating ratingOfTyped(const TypedAnswer& typed);
// What the screen proposes for it, in words, as Enter takes it: "Good: no slip", "Hard: 1 slip",
// "Again: 4 slips", "Again: not the same verses".
std::string proposalText(const TypedAnswer& typed);

// What the response means, for a card answered so far as `soFar` says.
Verdict verdictOf(const Response& response, const AnswersSoFar& soFar);
// How far the card is answered after it.
AnswersSoFar afterAnswer(const Verdict& verdict, const AnswersSoFar& soFar);

}  // namespace corvalin
