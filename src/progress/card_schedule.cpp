#include "progress/card_schedule.h"

#include <vector>

namespace corvalin {

Rating ratingOfGrade(int grade) { return grade == 1 ? Rating::Good : Rating::Again; }

Rating ratingOfSlips(int slips) {
    if (slips == 0) return Rating::Good;
    return slips <= 2 ? Rating::Hard : Rating::Again;
}

std::optional<Schedule> scheduleOf(std::span<const PastGrade> grades) {
    // One calendar for the run, so that the days of a whole log are worked out once.
    static const ReviewCalendar calendar;
    std::vector<DayReview> rated;
    for (const PastGrade& grade : grades) {
        if (grade.rating) {
            rated.push_back(
                {calendar.dayOf(std::chrono::sys_seconds(std::chrono::seconds(grade.time))), *grade.rating});
        }
    }
    const std::optional<CardState> card = FsrsScheduler().replay(rated);
    if (!card) return std::nullopt;
    return Schedule{{card->stability, card->difficulty}, calendar.startOf(card->due)};
}

}  // namespace corvalin
