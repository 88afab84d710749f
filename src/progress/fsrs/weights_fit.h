#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "progress/fsrs/fsrs_evaluation.h"
#include "progress/fsrs/fsrs_parameters.h"

// Weights fitted to the user's own reviews, as the review log keeps them and the optimiser's
// command tells of them.

namespace corvalin {

struct WeightsFit {
    FsrsWeights weights{};
    std::chrono::sys_seconds time{};  // when they were fitted
    std::size_t cards = 0;            // fitted to the reviews of so many cards
    std::size_t reviews = 0;
    ModelEvaluation defaults{};  // how well the defaults predicted those reviews
    ModelEvaluation fitted{};    // and how well these weights did
};

// The weights in the published order, comma-separated, each as exactly as it is held.
std::string weightsText(const FsrsWeights& weights);
// The weights of such a text, held within their bounds; nothing unless it is 21 finite numbers.
std::optional<FsrsWeights> weightsOfText(std::string_view text);

// The figures of the fit by name: cards, reviews, log_loss_default, log_loss_fitted,
// rmse_bins_default, rmse_bins_fitted.
std::vector<std::pair<std::string, std::string>> figuresOf(const WeightsFit& fit);

// When the fit was made and its figures, a "name<TAB>value" line each, the time first.
std::string fitText(const WeightsFit& fit);
// The fit of its weights' text and of fitText(); nothing when either cannot be read.
std::optional<WeightsFit> fitOfTexts(std::string_view weights, std::string_view fit);

}  // namespace corvalin
