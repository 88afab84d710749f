#include "progress/log/day_text.h"

#include "progress/log/local_time.h"

namespace corvalin {

std::string relativeDayText(ReviewDay day, ReviewDay today) {
    if (day <= today) return "now";
    if (day == today + 1) return "tomorrow";
    return "in " + std::to_string(day - today) + " days";
}

std::string dueText(ReviewDay day, ReviewDay today, const ReviewCalendar& calendar) {
    if (day <= today) return "now";
    return relativeDayText(day, today) + " (" + localTimeText(calendar.startOf(day)) + ")";
}

}  // namespace corvalin
