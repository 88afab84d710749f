#pragma once

#include <optional>
#include <span>

#include "progress/fsrs/fsrs_formulas.h"
#include "progress/fsrs/fsrs_parameters.h"
#include "progress/fsrs/review_day.h"

// The scheduler: FSRS-6 over whole review days, equal to the published reference scheduler
// (ts-fsrs, without fuzz and without learning steps): the same states, the same intervals.
// Pure arithmetic: every day comes in from the caller.

namespace corvalin {

using MemoryState = MemoryStateOf<double>;

// One review as the scheduler takes it.
struct DayReview {
    ReviewDay day;
    Rating rating;
};

// What the scheduler keeps of a card once it has been reviewed; a new card has none.
struct CardState {
    double stability = 0;   // days until the chance of recall falls to 90 %
    double difficulty = 0;  // 1 (easiest) to 10
    ReviewDay lastReview = 0;
    ReviewDay due = 0;  // due from the start of this day
    int reviews = 0;
    int lapses = 0;  // Again after the first review

    bool operator==(const CardState&) const = default;
};

// The longest interval the reference gives, a hundred years.
inline constexpr int kMaxIntervalDays = 36500;

class FsrsScheduler {
public:
    // Throws std::invalid_argument for a desired retention outside checkedDesiredRetention().
    explicit FsrsScheduler(const FsrsParameters& parameters = {});

    // The card after one more review; `card` is nothing for a card never reviewed. The interval
    // is a whole number of days, at least one, with Hard never longer than Good and Easy longer
    // than both; a card rated Again is due again at once, the same day, so that the next drill
    // asks it again (and that review, the same day, takes the same-day formula). A review dated
    // before the card's last (a clock that ran ahead) is taken with no time elapsed, and the
    // card is due counting from its own day.
    CardState review(const std::optional<CardState>& card, DayReview review) const;

    // A card's reviews in day order, from a new card; nothing when there are none.
    std::optional<CardState> replay(std::span<const DayReview> reviews) const;

    // The chance of recall on `day`.
    double retrievability(const CardState& card, ReviewDay day) const;

    const FsrsParameters& parameters() const { return parameters_; }

private:
    int intervalOf(double stability) const;

    FsrsParameters parameters_;
    FsrsFormulas<double, SchedulingArithmetic> formulas_;
    double intervalFactor_;
};

}  // namespace corvalin
