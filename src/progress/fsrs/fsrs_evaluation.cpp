/*
 * Scores a set of weights on recorded reviews by mean log loss and by a calibration error over
 * bins. The two public functions differ only in which items they pick and how they weight them;
 * both hand the list to measured. There the formulas run through the cards first, filling one
 * chance per item, and a second pass over the items sums loss and bins.
 */
#include "progress/fsrs/fsrs_evaluation.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "progress/fsrs/fsrs_card_loss.h"
#include "progress/fsrs/fsrs_pretraining.h"

namespace corvalin {
namespace {

// floor(log_base x) as a power of the base, scaled and rounded: the edges of the bins.
int binOf(double x, double base, double scale) {
    // Needs x above 0. With base 3.62 and scale 248, 4 to 13 days all floor to power 1 and give
    // round(897.76) = 898.
    return static_cast<int>(std::round(scale * std::pow(base, std::floor(std::log(x) / std::log(base)))));
}

std::tuple<int, int, int> binOf(const ItemFacts& facts) {
    // No lapses get bin 0 directly, since log(0) has no finite floor; one lapse already gives
    // round(1.65) = 2.
    return {binOf(facts.predicted.elapsedDays, 3.62, 248.0), binOf(facts.longTermReviews + 1.0, 1.89, 1.99),
            facts.lapsesBefore == 0 ? 0 : binOf(facts.lapsesBefore, 1.73, 1.65)};
}

struct Bin {
    double predicted = 0;
    double actual = 0;
    double count = 0;
    double weight = 0;
};

ModelEvaluation measured(const FsrsWeights& weights, const TrainingSet& set,
                         std::span<const WeightedItem> items) {
    // Indexed by position in items, not in set.items, so the card-by-card pass and the loop below
    // meet at the same k.
    std::vector<double> chances(items.size());
    const FsrsFormulas<double, TrainingArithmetic> formulas(weights);
    for (const CardTargets& card : targetsByCard(set, items)) {
        predictCard(formulas, set.cards[card.card], card.targets,
                    [&](const CardTarget& target, double chance) { chances[target.item] = chance; });
    }
    double loss = 0;
    double weightSum = 0;
    std::map<std::tuple<int, int, int>, Bin> bins;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const ItemFacts facts = factsOf(set, set.items[items[k].item]);
        const double recalled = facts.predicted.rating == Rating::Again ? 0.0 : 1.0;
        const double weight = items[k].weight;
        loss -= (recalled * std::log(chances[k]) + (1.0 - recalled) * std::log(1.0 - chances[k])) * weight;
        weightSum += weight;
        Bin& bin = bins[binOf(facts)];
        bin.predicted += chances[k];
        bin.actual += recalled;
        bin.count += 1;
        bin.weight += weight;
    }
    double squares = 0;
    double binWeights = 0;
    for (const auto& [key, bin] : bins) {
        // Plain means, while the square counts by weight: chances 0.9 and 0.7 with one recalled
        // give 0.8 - 0.5 = 0.3.
        const double gap = bin.predicted / bin.count - bin.actual / bin.count;
        squares += gap * gap * bin.weight;
        binWeights += bin.weight;
    }
    return {loss / weightSum, std::sqrt(squares / binWeights)};
}

}  // namespace

ModelEvaluation evaluated(const FsrsWeights& weights, const TrainingSet& set) {
    const OutlierVerdict verdict = judgeOutliers(set);
    std::vector<std::size_t> order = verdict.firstIntervals;
    for (std::size_t i = 0; i < set.items.size(); ++i) {
        // Items with one long-term review enter through firstIntervals alone, so none is added
        // twice.
        if (verdict.kept[i] && factsOf(set, set.items[i]).longTermReviews != 1) order.push_back(i);
    }
    std::vector<WeightedItem> items;
    items.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        items.push_back({order[k], recencyWeight(k, order.size())});
    return measured(weights, set, items);
}

ModelEvaluation evaluatedAlike(const FsrsWeights& weights, const TrainingSet& set) {
    std::vector<WeightedItem> items;
    items.reserve(set.items.size());
    for (std::size_t i = 0; i < set.items.size(); ++i) items.push_back({i, 1.0});
    return measured(weights, set, items);
}

}  // namespace corvalin
