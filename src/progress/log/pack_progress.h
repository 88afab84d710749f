#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <span>

#include "progress/fsrs/scheduling.h"
#include "progress/log/card_standing.h"

namespace corvalin {

// A card is known once it would be recalled for this long after its last review.
inline constexpr double kKnownStabilityDays = 21.0;

// The days of the chart of reviews: the last 30, today's among them.
inline constexpr int kReviewChartDays = 30;

// What the review log tells of the cards of one pack at one moment.
struct PackProgress {
    int cards = 0;  // different cards: the same verses twice count once
    int newCards = 0;
    int learning = 0;
    int known = 0;
    int dueNow = 0;
    int dueToday = 0;  // due before the end of the review day, those due now included
    std::optional<std::chrono::sys_seconds> nextDue;    // the first after now
    int retentionReviews = 0;                           // of cards seen before, over the last 30 days
    int retained = 0;                                   // of those, the ones not rated Again
    std::array<int, kReviewChartDays> reviewsPerDay{};  // every grade logged; the last entry is today
    std::array<int, 14> duePerDay{};                    // the first entry is today, with those overdue
};

// The first day of the chart of reviews on `today`: the standings need their days from it on.
constexpr ReviewDay firstChartDay(ReviewDay today) { return today - (kReviewChartDays - 1); }

// The progress of a pack from the standings of its different cards.
PackProgress packProgress(std::span<const CardStanding> cards, std::chrono::sys_seconds now,
                          const ReviewCalendar& calendar);

}  // namespace corvalin
