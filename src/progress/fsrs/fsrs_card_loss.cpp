#include "progress/fsrs/fsrs_card_loss.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "progress/fsrs/fsrs_dual.h"

namespace corvalin {
namespace {

constexpr double kLeastChance = 1e-7;

// A lane more than there are weights: an even number, which the compiler works two at a time.
using Gradient = Dual<kFsrsWeightCount + 1>;

double valueOf(double x) { return x; }

template <typename Number>
Number lossOf(const Number& chance, Rating rating, double weight) {
    using std::log;
    const bool inside = chance > kLeastChance && chance < 1.0 - kLeastChance;
    // Outside the margin the chance is held there and teaches nothing.
    const Number held =
        inside ? chance : Number(std::clamp(valueOf(chance), kLeastChance, 1.0 - kLeastChance));
    return (rating == Rating::Again ? log(1.0 - held) : log(held)) * -weight;
}

template <typename Number>
Number cardsLossOf(const std::array<Number, kFsrsWeightCount>& weights, const TrainingSet& set,
                   std::span<const CardTargets> cards) {
    const FsrsFormulas<Number, TrainingArithmetic> formulas(weights);
    Number loss(0.0);
    for (const CardTargets& card : cards) {
        const CardReviews& reviews = set.cards[card.card];
        predictCard(formulas, reviews, card.targets, [&](const CardTarget& target, const Number& chance) {
            loss += lossOf(chance, reviews[target.position].rating, target.weight);
        });
    }
    return loss;
}

}  // namespace

std::vector<CardTargets> targetsByCard(const TrainingSet& set, std::span<const WeightedItem> items) {
    std::vector<std::vector<CardTarget>> byCard(set.cards.size());
    for (std::size_t k = 0; k < items.size(); ++k) {
        const TrainingItem& item = set.items[items[k].item];
        byCard[item.card].push_back({item.length - 1, items[k].weight, k});
    }
    std::vector<CardTargets> cards;
    for (std::uint32_t card = 0; card < byCard.size(); ++card) {
        if (byCard[card].empty()) continue;
        std::sort(byCard[card].begin(), byCard[card].end(),
                  [](const CardTarget& a, const CardTarget& b) { return a.position < b.position; });
        cards.push_back({card, std::move(byCard[card])});
    }
    return cards;
}

double cardsLoss(const FsrsWeights& weights, const TrainingSet& set, std::span<const CardTargets> cards) {
    return cardsLossOf(weights, set, cards);
}

double cardsLossAndGradient(const FsrsWeights& weights, const TrainingSet& set,
                            std::span<const CardTargets> cards, FsrsWeights& gradient) {
    std::array<Gradient, kFsrsWeightCount> variables;
    for (std::size_t i = 0; i < kFsrsWeightCount; ++i) variables[i] = Gradient::variable(weights[i], i);
    const Gradient loss = cardsLossOf(variables, set, cards);
    std::copy(loss.slope.begin(), loss.slope.begin() + kFsrsWeightCount, gradient.begin());
    return loss.value;
}

}  // namespace corvalin
