#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "progress/fsrs/fsrs_formulas.h"
#include "progress/fsrs/review_day.h"

// What the optimiser learns from, free of storage: each card's reviews as ratings and gaps in
// review days, and the items, as fsrs-rs makes them: a card's reviews up to one that came a day
// or more after the review before, whose outcome (recalled, or Again) the reviews before it are
// to predict.

namespace corvalin {

// One review: its rating and the review days since the card's review before; 0 for the card's
// first review and for another the same day.
struct FsrsReview {
    Rating rating;
    int elapsedDays;
};

using CardReviews = std::vector<FsrsReview>;

// The first `length` reviews of a card; the last of them is the one predicted.
struct TrainingItem {
    std::uint32_t card;
    std::uint32_t length;
};

struct TrainingSet {
    std::vector<CardReviews> cards;
    std::vector<TrainingItem> items;  // in the time order of the reviews they predict

    std::size_t reviewCount() const;
    // The same cards with only these items.
    TrainingSet withItems(std::vector<TrainingItem> chosen) const;
};

// One row of the review log.
struct TimedReview {
    std::int64_t card;  // any number that tells the cards apart
    std::chrono::sys_seconds time;
    Rating rating;
};

// The reviews grouped by card in time order and counted in review days: the first review of a
// card at 0, another the same review day at 0. The cards come in the order of their first
// reviews in `reviews`; reviews at the same moment keep their order.
TrainingSet trainingSetOf(std::span<const TimedReview> reviews, const ReviewCalendar& calendar);

}  // namespace corvalin
