#pragma once

#include <chrono>
#include <optional>
#include <span>

#include "progress/fsrs.h"
#include "progress/review.h"

namespace corvalin {

struct Schedule {
    MemoryState state;
    std::chrono::sys_seconds due;
};

// A card's schedule from its grades in time order: its rated reviews replayed through FSRS in
// review days of local time, due from the start of its due day. Nothing for a card never rated.
// A card last rated Again is due at once: a verse missed is asked again at the next drill.
std::optional<Schedule> scheduleOf(std::span<const Review> grades);

}  // namespace corvalin
