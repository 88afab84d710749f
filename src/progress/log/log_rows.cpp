/*
 * Turns rows of the log into reviews, card standings and recent days. GradeColumns and
 * StandingColumns look a query's columns up by name, and the reading functions then use those
 * numbers for each of its rows. The order of columns in a query is therefore free, but the numbers
 * hold only for rows of the statement they were made from.
 */
#include "progress/log/log_rows.h"

#include "progress/log/recent_days.h"

namespace corvalin {
namespace {

using std::chrono::sys_seconds;

// The column holds whole seconds since the Unix epoch, in UTC: 86400 is midnight at the start of 2
// January 1970.
sys_seconds timeIn(const Statement& row, int column) {
    return sys_seconds(std::chrono::seconds(row.integer(column)));
}

}  // namespace

GradeColumns::GradeColumns(const Statement& query)
    : uid(query.column("uid")),
      time(query.column("time")),
      grade(query.column("grade")),
      rating(query.column("rating")),
      direction(query.column("direction")),
      mode(query.column("mode")),
      pack(query.column("pack")) {}

// The card comes from the caller and is not read from the row, so the caller must pass the one
// this grade belongs to.
Review reviewFrom(const Statement& row, const GradeColumns& columns, const CardIdentity& card) {
    Review review;
    review.uid = row.text(columns.uid);
    review.card = card;
    review.time = timeIn(row, columns.time);
    review.grade = static_cast<Grade>(row.integer(columns.grade));
    // A null rating is not cast, as it would pass for a rating of its own; the field stays as a
    // new Review has it.
    if (!row.isNull(columns.rating)) review.rating = static_cast<Rating>(row.integer(columns.rating));
    review.direction = static_cast<DrillDirection>(row.integer(columns.direction));
    // A mode the program does not know is no reason to leave the grade out.
    review.mode = modeNamed(row.textView(columns.mode)).value_or(ReviewMode::Drill);
    review.pack = row.text(columns.pack);
    return review;
}

StandingColumns::StandingColumns(const Statement& query)
    : stability(query.column("stability")),
      difficulty(query.column("difficulty")),
      lastDay(query.column("last_day")),
      dueDay(query.column("due_day")),
      reviews(query.column("reviews")),
      lapses(query.column("lapses")),
      lastGraded(query.column("last_graded")),
      firstRated(query.column("first_rated")),
      tallies(query.column("tallies")) {}

CardStanding standingIn(const Statement& row, const StandingColumns& columns) {
    CardStanding standing;
    // A null stability marks a card without a kept state: the standing is returned empty, and the
    // other columns are not looked at.
    if (row.isNull(columns.stability)) return standing;
    // The values go in by position, so this order must follow the fields of CardState: reviews and
    // lapses are both int, and swapping them would still compile.
    standing.state = CardState{row.real(columns.stability),
                               row.real(columns.difficulty),
                               static_cast<ReviewDay>(row.integer(columns.lastDay)),
                               static_cast<ReviewDay>(row.integer(columns.dueDay)),
                               static_cast<int>(row.integer(columns.reviews)),
                               static_cast<int>(row.integer(columns.lapses))};
    // Each time is checked for itself, as it can be null in a row that has a state; it is then
    // left unset rather than read as a time.
    if (!row.isNull(columns.lastGraded)) standing.lastGraded = timeIn(row, columns.lastGraded);
    if (!row.isNull(columns.firstRated)) standing.firstRated = timeIn(row, columns.firstRated);
    return standing;
}

std::optional<std::vector<DayTally>> recentDaysIn(const Statement& row, const StandingColumns& columns,
                                                  std::optional<ReviewDay> since) {
    // Nothing here means that the days were not asked for or that the row keeps none, which
    // differs from a list without days. Only the kept bytes are unpacked, with `since` as the
    // limit passed on.
    if (!since || row.isNull(columns.tallies)) return std::nullopt;
    return recentDaysFrom(row.bytes(columns.tallies), *since);
}

}  // namespace corvalin
