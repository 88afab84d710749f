#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "progress/log/card_standing.h"
#include "progress/log/pack_progress.h"

namespace corvalin {

// The tallies of a card's latest days are kept together in one row as well, so that a reader of
// many cards (the charts of a pack, today's practice) reads one row for each rather than a row
// for each of its days: every day with a grade within this many days of its last.
inline constexpr int kRecentDays = kReviewChartDays;

// The tallies of the recent days among `days` (in order, as a standing holds them), as kept.
std::vector<std::uint8_t> recentDaysBytes(std::span<const DayTally> days);

// The days from `since` on, from what was kept; nothing when that cannot tell them all (a day
// before the recent ones asked for, or bytes that are no tallies), and then the table of days
// tells them.
std::optional<std::vector<DayTally>> recentDaysFrom(std::span<const std::uint8_t> bytes, ReviewDay since);

}  // namespace corvalin
