#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "progress/fsrs/fsrs_formulas.h"
#include "progress/fsrs/fsrs_training_set.h"

// The chance of recall FSRS predicts for a card's reviews, and the loss of those predictions,
// one pass through each card: every item of a card shares the reviews before it, so the state
// after them is worked out once for all of the card's items.

namespace corvalin {

// A review of a card that an item predicts.
struct CardTarget {
    std::uint32_t position;  // in the card's reviews, from 1
    double weight;           // of its loss
    std::size_t item;        // the item's index, to place what is predicted
};

// One card's predicted reviews, in increasing position.
struct CardTargets {
    std::uint32_t card;
    std::vector<CardTarget> targets;
};

// An item and the weight of its loss.
struct WeightedItem {
    std::size_t item;  // in set.items
    double weight;
};

// The items by card, in the order of the cards; CardTarget::item is the index in `items`.
std::vector<CardTargets> targetsByCard(const TrainingSet& set, std::span<const WeightedItem> items);

// Calls predicted(target, R) for each target with the chance of recall by the reviews before it.
template <typename Number, typename Arithmetic, typename Visit>
void predictCard(const FsrsFormulas<Number, Arithmetic>& formulas, const CardReviews& reviews,
                 std::span<const CardTarget> targets, Visit predicted) {
    if (targets.empty()) return;
    MemoryStateOf<Number> state = formulas.first(reviews[0].rating);
    std::size_t next = 0;
    for (std::uint32_t k = 1; next < targets.size(); ++k) {
        const FsrsReview& review = reviews[k];
        if (targets[next].position == k)
            predicted(targets[next++], formulas.retrievability(state, review.elapsedDays));
        if (next < targets.size()) state = formulas.next(state, review.rating, review.elapsedDays);
    }
}

// The weighted log loss of the cards' predictions, summed, as the published optimiser trains
// on it: the predicted chance kept 1e-7 from 0 and from 1.
double cardsLoss(const FsrsWeights& weights, const TrainingSet& set, std::span<const CardTargets> cards);
// The same, and its gradient by the 21 weights into `gradient`.
double cardsLossAndGradient(const FsrsWeights& weights, const TrainingSet& set,
                            std::span<const CardTargets> cards, FsrsWeights& gradient);

}  // namespace corvalin
