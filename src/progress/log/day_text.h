#pragma once

#include <chrono>
#include <string>

#include "progress/fsrs/review_day.h"

namespace corvalin {

// When a day comes, as people say it: "now" (today or before), "tomorrow", "in 3 days".
std::string relativeDayText(ReviewDay day, ReviewDay today);
// The same with the moment it starts: "tomorrow (2026-12-26 04:00)"; just "now" for now.
std::string dueText(ReviewDay day, ReviewDay today, const ReviewCalendar& calendar);
// When a card graded is next due, in few words for the line under a screen: "next review in 8
// days (Jan 14)", "next review tomorrow (Jan 7)", "due again today".
std::string nextReviewText(ReviewDay due, ReviewDay today);

}  // namespace corvalin
