#include "progress/card_schedule.h"

#include <vector>

namespace corvalin {

std::optional<Schedule> scheduleOf(std::span<const Review> grades) {
    // One calendar for the run, so that the days of a whole log are worked out once.
    static const ReviewCalendar calendar;
    std::vector<DayReview> rated;
    for (const Review& grade : grades) {
        if (grade.rating) rated.push_back({calendar.dayOf(grade.time), *grade.rating});
    }
    const std::optional<CardState> card = FsrsScheduler().replay(rated);
    if (!card) return std::nullopt;
    return Schedule{{card->stability, card->difficulty}, calendar.startOf(card->due)};
}

}  // namespace corvalin
