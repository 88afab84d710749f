#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/failure.h"
#include "progress/fsrs/fsrs_evaluation.h"
#include "progress/fsrs/fsrs_parameters.h"
#include "progress/fsrs/fsrs_training_set.h"

// The FSRS-6 weights fitted to the user's own reviews, as the published optimiser (fsrs-rs)
// fits them: the first stabilities pre-trained from the first intervals, then Adam over the
// cards' whole review sequences, each weight held within its bounds after every step, the
// epoch with the lowest loss kept. Deterministic: the same reviews give the same weights.

namespace corvalin {

// The training of fsrs-rs, its defaults.
struct FsrsTrainingConfig {
    int epochs = 5;
    std::size_t batchSize = 512;   // predicted reviews a step
    std::uint64_t seed = 2023;     // of the order of the batches
    double learningRate = 4e-2;    // at the start, then cosine annealing to 0
    std::size_t maxReviews = 256;  // items of more reviews are left out
    double gamma = 1.0;            // of the pull of each weight towards its start, in its spread
};

// The fewest items a fit takes, as fsrs-rs requires.
inline constexpr std::size_t kFewestItemsToFit = 8;

// There are too few reviews to fit; the text says how many there are and how many it takes.
class TooFewReviews : public Failure {
public:
    explicit TooFewReviews(std::string why) : Failure(FailureKind::NotFound, "", "", std::move(why)) {}
};

// The fit was stopped from outside.
class OptimizationStopped : public std::runtime_error {
public:
    OptimizationStopped() : std::runtime_error("the optimisation was stopped") {}
};

struct OptimizerControl {
    std::function<void(double done)> progress;  // called now and then with 0 to 1
    const std::atomic<bool>* stop = nullptr;    // checked after each step; set, it stops the fit
};

// The weights fitted to the set's items. With fewer than 64 items (or with none but first
// intervals) only the first stabilities are fitted, as fsrs-rs does. Throws TooFewReviews,
// OptimizationStopped.
FsrsWeights fittedWeights(const TrainingSet& set, const OptimizerControl& control = {},
                          const FsrsTrainingConfig& config = {});

// What optimize() found.
struct Optimization {
    std::size_t cards = 0;
    std::size_t reviews = 0;
    std::size_t items = 0;       // reviews predicted
    FsrsWeights weights{};       // fitted to all the reviews
    ModelEvaluation defaults{};  // of the default weights, measured as the reference measures
    ModelEvaluation fitted{};
    // The check on the latest fifth of the items with weights fitted to those before them,
    // against the defaults; nothing when those before are too few to fit.
    struct HeldOut {
        std::size_t items = 0;
        ModelEvaluation defaults{};
        ModelEvaluation fitted{};
    };
    std::optional<HeldOut> heldOut;
    bool kept = false;  // the held-out log loss of the fit beat the defaults': the weights are for use
};

// Fits the weights to all the reviews and checks the way of fitting on a split by time.
// Throws TooFewReviews, OptimizationStopped.
Optimization optimize(const TrainingSet& set, const OptimizerControl& control = {});

}  // namespace corvalin
