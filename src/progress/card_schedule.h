#pragma once

#include <optional>
#include <span>

#include "progress/fsrs.h"
#include "progress/review.h"

namespace corvalin {

// A card's schedule from its grades in time order: its rated reviews replayed through FSRS.
// Nothing for a card never rated. A card last rated Again is due at once, since the program
// keeps no learning steps: a verse missed is asked again at the next drill.
std::optional<Schedule> scheduleOf(std::span<const Review> grades);

}  // namespace corvalin
