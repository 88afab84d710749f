#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "progress/local_time.h"
#include "progress/review_log.h"

namespace corvalin {

// A card is known once it would be recalled for this long after its last review.
inline constexpr double kKnownStabilityDays = 21.0;

// What the review log tells of the cards of one pack at one moment.
struct PackProgress {
    int cards = 0;  // different cards: the same verse twice counts once
    int newCards = 0;
    int learning = 0;
    int known = 0;
    int dueNow = 0;
    int dueToday = 0;  // due before the end of the local day, those due now included
    std::optional<std::chrono::sys_seconds> nextDue;  // the first after now
    int retentionReviews = 0;                         // of cards seen before, over the last 30 days
    int retained = 0;                                 // of those, the ones not rated Again
    std::array<int, 30> reviewsPerDay{};              // every grade logged; the last entry is today
    std::array<int, 14> duePerDay{};                  // the first entry is today, with those overdue
};

// The day a moment falls on, as a count of days: localDayOf(), or UTC in tests.
using LocalDayOf = std::function<std::chrono::sys_days(std::chrono::sys_seconds)>;

// `histories` are those of the graded ones of `cards` (ReviewLog::histories).
PackProgress packProgress(const std::set<std::string>& cards, std::span<const CardHistory> histories,
                          std::chrono::sys_seconds now, const LocalDayOf& dayOf = localDayOf);

}  // namespace corvalin
