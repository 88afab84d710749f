#include "progress/card_schedule.h"

#include <vector>

namespace corvalin {

std::optional<Schedule> scheduleOf(std::span<const Review> grades) {
    std::vector<FsrsReview> rated;
    for (const Review& grade : grades) {
        if (grade.rating) rated.push_back({grade.time, *grade.rating});
    }
    std::optional<Schedule> schedule = FsrsScheduler().replay(rated);
    if (schedule && rated.back().rating == Rating::Again) schedule->due = rated.back().time;
    return schedule;
}

}  // namespace corvalin
