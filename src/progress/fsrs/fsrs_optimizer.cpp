#include "progress/fsrs/fsrs_optimizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "progress/fsrs/fsrs_card_loss.h"
#include "progress/fsrs/fsrs_pretraining.h"

namespace corvalin {
namespace {

// Below this many items fsrs-rs fits the first stabilities alone.
constexpr std::size_t kFewestItemsToTrain = 64;

// The spread of each weight over many users, which scales its pull towards where it started.
constexpr FsrsWeights kWeightSpread{6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,  0.12, 0.39, 0.18, 0.33,
                                    0.3,  0.09, 0.16,  0.57,  0.25, 1.03, 0.31, 0.32, 0.14, 0.27};

// The learning rate falling from its start to 0 along half a cosine, step by step, as
// PyTorch's CosineAnnealingLR computes it.
class CosineAnnealing {
public:
    CosineAnnealing(double steps, double start) : steps_(steps), start_(start), rate_(start) {}

    double next() {
        ++count_;
        if (count_ == 0) return rate_;
        if (std::fmod(count_ - 1 - steps_, 2 * steps_) == 0) {
            rate_ = start_ * (1 - std::cos(std::numbers::pi / steps_)) / 2;
        } else {
            rate_ *= (1 + std::cos(std::numbers::pi * count_ / steps_)) /
                     (1 + std::cos(std::numbers::pi * (count_ - 1) / steps_));
        }
        return rate_;
    }

private:
    double steps_;
    double start_;
    double rate_;
    double count_ = -1;
};

class Adam {
public:
    void step(FsrsWeights& weights, const FsrsWeights& gradient, double rate) {
        constexpr double kBeta1 = 0.9;
        constexpr double kBeta2 = 0.999;
        constexpr double kEpsilon = 1e-8;
        ++steps_;
        const double bias1 = 1 - std::pow(kBeta1, steps_);
        const double bias2 = 1 - std::pow(kBeta2, steps_);
        for (std::size_t i = 0; i < kFsrsWeightCount; ++i) {
            mean_[i] = kBeta1 * mean_[i] + (1 - kBeta1) * gradient[i];
            square_[i] = kBeta2 * square_[i] + (1 - kBeta2) * gradient[i] * gradient[i];
            weights[i] -= rate * (mean_[i] / bias1) / (std::sqrt(square_[i] / bias2) + kEpsilon);
        }
    }

private:
    FsrsWeights mean_{};
    FsrsWeights square_{};
    int steps_ = 0;
};

struct Batch {
    std::vector<CardTargets> cards;
    std::size_t items = 0;
};

// The same order on every machine: Fisher and Yates with a Mersenne twister.
template <typename T>
void shuffle(std::vector<T>& order, std::mt19937_64& random) {
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random() % i]);
}

// Whole cards to a batch, up to batchSize items (a card of more has a batch to itself), as fsrs-rs
// batches the items of a card together; the cards in a fixed random order, where fsrs-rs sorts
// them by length to save padding, which a pass through each card needs none of. Measured on
// simulated learners, mixed batches fit better than batches of cards of one length.
std::vector<Batch> batchesOf(const TrainingSet& set, std::span<const WeightedItem> items,
                             std::size_t batchSize, std::mt19937_64& random) {
    std::vector<CardTargets> cards = targetsByCard(set, items);
    shuffle(cards, random);
    std::vector<Batch> batches;
    Batch current;
    for (CardTargets& card : cards) {
        if (!current.cards.empty() && current.items + card.targets.size() > batchSize) {
            batches.push_back(std::move(current));
            current = {};
        }
        current.items += card.targets.size();
        current.cards.push_back(std::move(card));
    }
    if (!current.cards.empty()) batches.push_back(std::move(current));
    return batches;
}

// The pull of the weights towards their start, its share for a batch of `items`.
double pullOf(const FsrsWeights& weights, const FsrsWeights& start, double share, FsrsWeights* gradient) {
    double pull = 0;
    for (std::size_t i = 0; i < kFsrsWeightCount; ++i) {
        const double spread = kWeightSpread[i] * kWeightSpread[i];
        const double delta = weights[i] - start[i];
        pull += delta * delta / spread * share;
        if (gradient != nullptr) (*gradient)[i] += 2 * delta / spread * share;
    }
    return pull;
}

void checkStop(const OptimizerControl& control) {
    if (control.stop != nullptr && control.stop->load()) throw OptimizationStopped();
}

FsrsWeights trained(const TrainingSet& set, std::span<const WeightedItem> items, const FsrsWeights& start,
                    const FsrsTrainingConfig& config, const OptimizerControl& control) {
    std::mt19937_64 random(config.seed);
    const std::vector<Batch> batches = batchesOf(set, items, config.batchSize, random);
    const double total = static_cast<double>(items.size());
    // Counted as fsrs-rs counts them: a whole batch more each epoch than there are.
    const std::size_t steps = (items.size() / config.batchSize + 1) * static_cast<std::size_t>(config.epochs);
    CosineAnnealing rate(static_cast<double>(steps), config.learningRate);
    Adam adam;
    FsrsWeights weights = start;
    FsrsWeights best = start;
    double bestLoss = INFINITY;
    std::vector<std::size_t> order(batches.size());
    for (int epoch = 0; epoch < config.epochs; ++epoch) {
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        shuffle(order, random);
        for (std::size_t done = 0; done < order.size(); ++done) {
            const Batch& batch = batches[order[done]];
            FsrsWeights gradient{};
            cardsLossAndGradient(weights, set, batch.cards, gradient);
            pullOf(weights, start, config.gamma * static_cast<double>(batch.items) / total, &gradient);
            adam.step(weights, gradient, rate.next());
            weights = clampedWeights(weights);
            checkStop(control);
            if (control.progress) {
                control.progress((epoch + static_cast<double>(done + 1) / static_cast<double>(order.size())) /
                                 config.epochs);
            }
        }
        double loss = 0;
        for (const Batch& batch : batches) {
            loss += cardsLoss(weights, set, batch.cards) +
                    pullOf(weights, start, config.gamma * static_cast<double>(batch.items) / total, nullptr);
        }
        if (loss / total < bestLoss) {
            bestLoss = loss / total;
            best = weights;
        }
    }
    return best;
}

[[noreturn]] void tooFew(std::size_t items, std::size_t kept) {
    throw TooFewReviews(
        "Too few reviews to fit: " + std::to_string(items) +
        " come a day or more after an earlier review of their card, " + std::to_string(kept) +
        " of them of cards whose first interval is common enough to learn from, and at least " +
        std::to_string(kFewestItemsToFit) + " of those are needed.");
}

FsrsWeights withFirstStabilities(const std::array<double, 4>& stabilities, FsrsWeights weights) {
    std::copy(stabilities.begin(), stabilities.end(), weights.begin());
    return weights;
}

}  // namespace

FsrsWeights fittedWeights(const TrainingSet& set, const OptimizerControl& control,
                          const FsrsTrainingConfig& config) {
    const OutlierVerdict verdict = judgeOutliers(set);
    std::vector<std::size_t> kept;
    std::size_t recalled = 0;
    for (std::size_t i = 0; i < set.items.size(); ++i) {
        if (!verdict.kept[i]) continue;
        kept.push_back(i);
        if (set.cards[set.items[i].card][set.items[i].length - 1].rating != Rating::Again) ++recalled;
    }
    if (kept.size() < kFewestItemsToFit) tooFew(set.items.size(), kept.size());
    const std::optional<Pretraining> first = pretrained(
        set, verdict.firstIntervals, static_cast<double>(recalled) / static_cast<double>(kept.size()));
    if (!first) tooFew(set.items.size(), 0);
    const FsrsWeights start = withFirstStabilities(first->stabilities, kFsrs6DefaultWeights);
    if (kept.size() == verdict.firstIntervals.size() || kept.size() < kFewestItemsToTrain) return start;

    std::vector<WeightedItem> weighted;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (set.items[kept[k]].length <= config.maxReviews)
            weighted.push_back({kept[k], recencyWeight(k, kept.size())});
    }
    const FsrsWeights fitted = trained(set, weighted, start, config, control);
    if (!std::all_of(fitted.begin(), fitted.end(), [](double w) { return std::isfinite(w); })) {
        throw std::runtime_error("the fit gave weights that are not numbers");
    }
    std::array<std::optional<double>, 4> firstFitted{};
    std::copy(fitted.begin(), fitted.begin() + 4, firstFitted.begin());
    return withFirstStabilities(*filledFirstStabilities(firstFitted, first->counts), fitted);
}

Optimization optimize(const TrainingSet& set, const OptimizerControl& control) {
    Optimization result;
    result.cards = set.cards.size();
    result.reviews = set.reviewCount();
    result.items = set.items.size();
    // The check fits the earlier four fifths, the whole fit all of them: progress in proportion.
    const std::size_t later = set.items.size() / 5;
    const std::size_t earlier = set.items.size() - later;
    const double checkShare = static_cast<double>(earlier) / static_cast<double>(earlier + set.items.size());
    const auto partOf = [&](double from, double share) {
        OptimizerControl part = control;
        if (control.progress)
            part.progress = [&control, from, share](double done) { control.progress(from + share * done); };
        return part;
    };
    if (later > 0) {
        const auto split = set.items.end() - static_cast<std::ptrdiff_t>(later);
        const TrainingSet before = set.withItems(std::vector<TrainingItem>(set.items.begin(), split));
        const TrainingSet after = set.withItems(std::vector<TrainingItem>(split, set.items.end()));
        try {
            const FsrsWeights checked = fittedWeights(before, partOf(0, checkShare));
            result.heldOut = Optimization::HeldOut{later, evaluatedAlike(kFsrs6DefaultWeights, after),
                                                   evaluatedAlike(checked, after)};
        } catch (const TooFewReviews&) {
            // Too few to check: the fit on all of them is shown, not kept.
        }
    }
    result.weights = fittedWeights(set, partOf(checkShare, 1 - checkShare));
    result.defaults = evaluated(kFsrs6DefaultWeights, set);
    result.fitted = evaluated(result.weights, set);
    result.kept = result.heldOut && result.heldOut->fitted.logLoss < result.heldOut->defaults.logLoss;
    return result;
}

}  // namespace corvalin
