#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "progress/fsrs.h"
#include "progress/review_log.h"

namespace corvalin {

// What the drill's own grades tell the scheduler: 1 ("You knew the verse") is Good, 2 ("Needs
// more study") and 3 ("INSTANT review") are Again.
Rating ratingOfGrade(int grade);
// What a typed verse tells it: no slip is Good, one or two are Hard, more are Again.
Rating ratingOfSlips(int slips);

// When a card falls due, as a moment, for the drill and the reports.
struct Schedule {
    MemoryState state;
    std::chrono::sys_seconds due;
};

// A card's schedule from its grades in time order: its rated reviews replayed through FSRS in
// review days of local time, due from the start of its due day. Nothing for a card never rated.
// A card last rated Again is due at once: a verse missed is asked again at the next drill.
std::optional<Schedule> scheduleOf(std::span<const PastGrade> grades);

}  // namespace corvalin
