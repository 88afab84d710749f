/*
 * Keeps each card's scheduling state and its answers so far side by side under the card's key, so
 * that asking anew can clear the answers while the state they moved on stays.
 */
#include "progress/keeper/review_session.h"

namespace corvalin {

bool ReviewSession::know(const std::string& key, const std::optional<CardState>& state) {
    return cards_.try_emplace(key, Card{state, {}}).second;
}

std::optional<CardState> ReviewSession::stateOf(const std::string& key) const {
    const auto card = cards_.find(key);
    return card == cards_.end() ? std::nullopt : card->second.state;
}

AnswersSoFar ReviewSession::answersOf(const std::string& key) const {
    const auto card = cards_.find(key);
    return card == cards_.end() ? AnswersSoFar{} : card->second.answers;
}

void ReviewSession::askAllAnew() {
    for (auto& [key, card] : cards_) card.answers = {};
}

// The subscript makes an entry without a state for a key not known yet, and a later know of that
// key would then change nothing.
void ReviewSession::askAnew(const std::string& key) { cards_[key].answers = {}; }

void ReviewSession::take(const CardAnswer& answer, const AnswersSoFar& answered) {
    Card& card = cards_[answer.review.card.key];
    card.state = answer.after;
    card.answers = answered;
}

void ReviewSession::restore(const std::string& key, const std::optional<CardState>& state,
                            const AnswersSoFar& answered) {
    cards_[key] = {state, answered};
}

std::optional<ReviewDay> ReviewSession::nextDueDay() const {
    std::optional<ReviewDay> next;
    for (const auto& [key, card] : cards_) {
        // Cards without a state are passed over: days 12, 9 and none give 9.
        if (card.state && (!next || card.state->due < *next)) next = card.state->due;
    }
    return next;
}

}  // namespace corvalin
