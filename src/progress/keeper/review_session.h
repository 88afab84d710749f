#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "progress/fsrs/fsrs.h"
#include "progress/keeper/answer_meaning.h"
#include "progress/log/card_answer.h"

namespace corvalin {

// What one session of answers (a drill, its retest, a day's practice) knows of its cards, by
// key: the state of each, as the log told it and as the session's answers moved it on, and how
// far each has been answered while it is asked.
class ReviewSession {
public:
    // The card's state as the log tells it. False, and nothing changed, when the session knows
    // the card already: the same verses twice are one card.
    bool know(const std::string& key, const std::optional<CardState>& state);
    // The card's state now; nothing for a card never rated, or one the session does not know.
    std::optional<CardState> stateOf(const std::string& key) const;
    AnswersSoFar answersOf(const std::string& key) const;

    // Every card is asked anew (a new drill, the retest), or this one (a card that comes back
    // in a day's practice): its next answer is rated again.
    void askAllAnew();
    void askAnew(const std::string& key);

    // What an answer did: the card's state after it, and how far the card is answered.
    void take(const CardAnswer& answer, const AnswersSoFar& answered);
    // The card as it was before an answer taken back.
    void restore(const std::string& key, const std::optional<CardState>& state, const AnswersSoFar& answered);

    // The first day a card of the session is due, among those ever rated.
    std::optional<ReviewDay> nextDueDay() const;

private:
    struct Card {
        std::optional<CardState> state;
        AnswersSoFar answers;
    };
    std::unordered_map<std::string, Card> cards_;
};

}  // namespace corvalin
