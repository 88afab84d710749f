#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "progress/fsrs/fsrs_training_set.h"

// Before the gradient descent, as the published optimiser (fsrs-rs) does it: the rare and the
// far-fetched first intervals set aside, and the four first stabilities fitted to how often each
// first interval was recalled.

namespace corvalin {

// Facts of an item the selection and the measures ask for.
struct ItemFacts {
    Rating firstRating;     // of the card's first review
    int firstIntervalDays;  // of the card's first review a day or more after the one before
    int longTermReviews;    // reviews of the item a day or more after the one before, the last included
    FsrsReview predicted;   // the item's last review
    int lapsesBefore;       // Agains a day or more after the review before, before the last
};
ItemFacts factsOf(const TrainingSet& set, const TrainingItem& item);

// Among the items that predict a card's first interval, grouped by first rating and then by
// that interval, the rarest groups (5 % of each rating's items, at least 20) are set aside, and
// so are groups of fewer than 6 items or intervals over 100 days (365 after Easy); every item of a
// card whose group is set aside is left out.
struct OutlierVerdict {
    std::vector<bool> kept;                   // by index in set.items
    std::vector<std::size_t> firstIntervals;  // the kept items of one long-term review, group by group
};
OutlierVerdict judgeOutliers(const TrainingSet& set);

// The weight of the index-th of `count` items in time order, as the published optimiser weighs
// them: from 0.25 for the oldest to 1 for the latest, rising with the cube of the place.
double recencyWeight(std::size_t index, std::size_t count);

// How often one first interval after one first rating was recalled.
struct FirstIntervalRecall {
    double elapsedDays;
    double recall;  // 0 to 1
    double count;   // items
};

// The first stability that best explains the recall of these intervals (in increasing order of
// days) under the default forgetting curve: a ternary search over 0.001 to 100 days, each
// interval's recall smoothed towards the average recall by one review, and a pull of
// |S - defaultStability| / 16 towards the default.
double fittedFirstStability(std::span<const FirstIntervalRecall> intervals, double defaultStability,
                            double averageRecall);

// The four first stabilities (Again to Easy) from those fitted for the ratings that had items,
// counted in `counts`: put in order where a rating with fewer items disagrees with one with more,
// the missing ones worked out from those present. Nothing when no rating had items.
std::optional<std::array<double, 4>> filledFirstStabilities(
    const std::array<std::optional<double>, 4>& fitted, const std::array<int, 4>& counts);

struct Pretraining {
    std::array<double, 4> stabilities;
    std::array<int, 4> counts;  // first-interval items of each first rating
};

// Nothing when no item predicts a first interval.
std::optional<Pretraining> pretrained(const TrainingSet& set, std::span<const std::size_t> firstIntervals,
                                      double averageRecall);

}  // namespace corvalin
