#pragma once

#include <optional>
#include <vector>

#include "progress/log/card_standing.h"
#include "progress/log/review.h"
#include "progress/log/sqlite_database.h"

// The rows of the review log read into the program's values, each column by its name.

namespace corvalin {

// The columns of a grade: uid, time, grade, rating, direction, mode, pack.
struct GradeColumns {
    int uid, time, grade, rating, direction, mode, pack;
    explicit GradeColumns(const Statement& query);
};

// The grade of the row a query stands on, of this card.
Review reviewFrom(const Statement& row, const GradeColumns& columns, const CardIdentity& card);

// The columns of a kept state (those of card_states: stability, difficulty, last_day, due_day,
// reviews, lapses, last_graded, first_rated, NULL for a card never rated) and of the tallies of
// its recent days (tallies, NULL where they are not read).
struct StandingColumns {
    int stability, difficulty, lastDay, dueDay, reviews, lapses, lastGraded, firstRated, tallies;
    explicit StandingColumns(const Statement& query);
};

// The kept state of the row a query stands on, without its days.
CardStanding standingIn(const Statement& row, const StandingColumns& columns);
// The days from `since` on that the row's tallies hold, when they hold them all: nothing without
// `since`, or when they are NULL.
std::optional<std::vector<DayTally>> recentDaysIn(const Statement& row, const StandingColumns& columns,
                                                  std::optional<ReviewDay> since);

}  // namespace corvalin
