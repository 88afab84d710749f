#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "progress/fsrs/fsrs.h"
#include "progress/fsrs/scheduling.h"
#include "progress/log/review.h"

namespace corvalin {

// The grades of one card on one review day.
struct DayTally {
    ReviewDay day = 0;
    int reviews = 0;   // every grade logged
    int rated = 0;     // rated reviews of a card rated before
    int retained = 0;  // of those, the ones not rated Again
};

// What the log tells of one card.
struct CardStanding {
    std::optional<CardState> state;  // nothing: never rated, a new card
    std::optional<std::chrono::sys_seconds> lastGraded;
    std::optional<std::chrono::sys_seconds> firstRated;  // the earliest of its ratings
    std::vector<DayTally> days;                          // the days of its grades from some day on, in order
};

// The latest moment a grade may be dated and count: a grade dated later (by a clock that ran
// ahead, on this machine or another) is kept in the log but schedules nothing until its time
// comes. A few minutes past now, for clocks that differ a little.
std::chrono::sys_seconds latestInForce();

// Whether a grade read back from the log can be one: a rating, grade and direction the program
// gives, at a time within reach of its calendar. One that cannot is left out of every schedule.
bool isSoundReview(const Review& review);

// A card's standing from its grades, given in the order the log wrote them, its days from `since`
// on. They are replayed in the order of their times, so that every machine that holds the same
// grades gives the card the same standing; each machine's grades stay in the order it gave them,
// a grade dated after a later one of its machine (by a clock that ran ahead) taken at the later
// one's time, and a tie goes to the machine first by name. Grades that are not sound are left
// out, and `skipped` counts them; grades dated after latestInForce() are left out too.
CardStanding standingOf(std::span<const Review> grades, const Scheduling& scheduling, ReviewDay since,
                        int* skipped = nullptr);

// The standing after one more grade, one that comes after all the others in that order, given
// on `day`, which leaves the card in the state `after` (the state before it, for a grade that is
// not rated).
void addGrade(CardStanding& standing, const Review& grade, ReviewDay day,
              const std::optional<CardState>& after);
// The same, the state worked out by the scheduler.
void addGrade(CardStanding& standing, const Review& grade, const Scheduling& scheduling);

}  // namespace corvalin
