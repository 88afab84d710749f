#include "progress/fsrs/fsrs.h"

#include <algorithm>

namespace corvalin {

FsrsScheduler::FsrsScheduler(const FsrsParameters& parameters)
    : parameters_{parameters.weights, checkedDesiredRetention(parameters.desiredRetention)},
      formulas_(parameters.weights),
      intervalFactor_(formulas_.intervalFactor(parameters.desiredRetention)) {}

int FsrsScheduler::intervalOf(double stability) const {
    const double days = std::max(1.0, SchedulingArithmetic::rounded(stability * intervalFactor_));
    return static_cast<int>(std::min(days, static_cast<double>(kMaxIntervalDays)));
}

CardState FsrsScheduler::review(const std::optional<CardState>& card, DayReview review) const {
    CardState next = card.value_or(CardState{});
    // A clock that ran ahead gave the card's last review a day still to come: a review before
    // it is taken as given with no time elapsed, and the card is scheduled from its own day.
    next.lastReview = review.day;
    ++next.reviews;
    MemoryState memory{};
    int interval = 0;
    if (!card) {
        memory = formulas_.first(review.rating);
        interval = intervalOf(memory.stability);
    } else {
        const MemoryState before{card->stability, card->difficulty};
        const double elapsed = std::max(0, review.day - card->lastReview);
        const auto after = [&](Rating rating) { return formulas_.next(before, rating, elapsed); };
        if (review.rating == Rating::Again) {
            memory = after(Rating::Again);
            ++next.lapses;
        } else {
            // The reference orders the intervals of the passing ratings from the same review.
            const MemoryState hard = after(Rating::Hard);
            const MemoryState good = after(Rating::Good);
            const int hardDays = std::min(intervalOf(hard.stability), intervalOf(good.stability));
            const int goodDays = std::max(intervalOf(good.stability), hardDays + 1);
            if (review.rating == Rating::Hard) {
                memory = hard;
                interval = hardDays;
            } else if (review.rating == Rating::Good) {
                memory = good;
                interval = goodDays;
            } else {
                memory = after(Rating::Easy);
                interval = std::max(intervalOf(memory.stability), goodDays + 1);
            }
        }
    }
    next.stability = memory.stability;
    next.difficulty = memory.difficulty;
    // No learning steps: a verse missed is asked again at the next drill, the same day.
    next.due = next.lastReview + (review.rating == Rating::Again ? 0 : interval);
    return next;
}

std::optional<CardState> FsrsScheduler::replay(std::span<const DayReview> reviews) const {
    std::optional<CardState> card;
    for (const DayReview& one : reviews) card = review(card, one);
    return card;
}

double FsrsScheduler::retrievability(const CardState& card, ReviewDay day) const {
    return formulas_.retrievability({card.stability, card.difficulty}, std::max(day - card.lastReview, 0));
}

}  // namespace corvalin
