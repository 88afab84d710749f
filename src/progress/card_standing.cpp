#include "progress/card_standing.h"

#include <algorithm>

namespace corvalin {
namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

// From 1980 to the end of 9999: what the local calendar and the date texts can show.
const sys_seconds kEarliest = sys_days(std::chrono::year(1980) / 1 / 1);
const sys_seconds kLatest = sys_days(std::chrono::year(9999) / 12 / 31);

template <typename Enum>
bool within(Enum value, Enum lowest, Enum highest) {
    return static_cast<int>(value) >= static_cast<int>(lowest) &&
           static_cast<int>(value) <= static_cast<int>(highest);
}

}  // namespace

bool isSoundReview(const Review& review) {
    return review.time >= kEarliest && review.time <= kLatest &&
           within(review.grade, Grade::Known, Grade::InstantReview) &&
           within(review.direction, DrillDirection::ReferenceToVerse, DrillDirection::VerseToReference) &&
           (!review.rating || within(*review.rating, Rating::Again, Rating::Easy));
}

void addGrade(CardStanding& standing, const Review& grade, const Scheduling& scheduling) {
    const ReviewDay day = scheduling.calendar.dayOf(grade.time);
    // Grades come in the order they were given, and a clock set back may date one earlier.
    auto at = std::lower_bound(standing.days.begin(), standing.days.end(), day,
                               [](const DayTally& tally, ReviewDay wanted) { return tally.day < wanted; });
    if (at == standing.days.end() || at->day != day) at = standing.days.insert(at, DayTally{day});
    ++at->reviews;
    if (grade.rating && standing.state) {
        ++at->rated;
        if (*grade.rating != Rating::Again) ++at->retained;
    }
    if (grade.rating) standing.state = scheduling.scheduler.review(standing.state, {day, *grade.rating});
    standing.lastGraded = grade.time;
}

CardStanding standingOf(std::span<const Review> grades, const Scheduling& scheduling, ReviewDay since,
                        int* skipped) {
    CardStanding standing;
    for (const Review& grade : grades) {
        if (!isSoundReview(grade)) {
            if (skipped != nullptr) ++*skipped;
            continue;
        }
        addGrade(standing, grade, scheduling);
    }
    std::erase_if(standing.days, [&](const DayTally& tally) { return tally.day < since; });
    return standing;
}

}  // namespace corvalin
