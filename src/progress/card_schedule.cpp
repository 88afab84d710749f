#include "progress/card_schedule.h"

#include <vector>

namespace corvalin {

Rating ratingOfGrade(int grade) { return grade == 1 ? Rating::Good : Rating::Again; }

Rating ratingOfSlips(int slips) {
    if (slips == 0) return Rating::Good;
    return slips <= 2 ? Rating::Hard : Rating::Again;
}

std::optional<Schedule> scheduleOf(std::span<const PastGrade> grades) {
    std::vector<Review> rated;
    for (const PastGrade& grade : grades) {
        if (grade.rating)
            rated.push_back({std::chrono::sys_seconds(std::chrono::seconds(grade.time)), *grade.rating});
    }
    std::optional<Schedule> schedule = FsrsScheduler().replay(rated);
    if (schedule && rated.back().rating == Rating::Again) schedule->due = rated.back().time;
    return schedule;
}

}  // namespace corvalin
