/*
 * Replays a card's grades into its standing: the state, the times of its first rating and last
 * grade, and a tally for each day. standingOf drops the grades that cannot count, puts the rest in
 * their replay order and feeds them one by one to addGrade, which starts from the state the grade
 * before left.
 */
#include "progress/log/card_standing.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>
#include <tuple>

#include "base/invariant.h"

namespace corvalin {
namespace {

using std::chrono::sys_days;
using std::chrono::sys_seconds;

// From 1980 to the end of 9999: what the local calendar and the date texts can show.
const sys_seconds kEarliest = sys_days(std::chrono::year(1980) / 1 / 1);
const sys_seconds kLatest = sys_days(std::chrono::year(9999) / 12 / 31);

// The order in which sound grades are replayed (see standingOf).
std::vector<std::size_t> replayOrder(std::span<const Review* const> grades) {
    std::vector<sys_seconds> at(grades.size());
    std::map<std::string_view, sys_seconds> earliestSince;  // by machine, from the last grade back
    // From the last grade back, each machine carries the earliest time met so far. One that gave
    // grades at 10:00, 12:00 and 11:00 has them taken at 10:00, 11:00 and 11:00.
    for (std::size_t n = grades.size(); n-- > 0;) {
        const auto [earliest, first] =
            earliestSince.try_emplace(machineOfUid(grades[n]->uid), grades[n]->time);
        if (!first) earliest->second = std::min(earliest->second, grades[n]->time);
        at[n] = earliest->second;
    }
    std::vector<std::size_t> order(grades.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The lowered times make ties within a machine, and only a stable sort keeps those in the
    // order they were given.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(at[a], machineOfUid(grades[a]->uid)) <
               std::tuple(at[b], machineOfUid(grades[b]->uid));
    });
    return order;
}

}  // namespace

sys_seconds latestInForce() {
    constexpr std::chrono::minutes kClockSkew{5};
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + kClockSkew;
}

bool isSoundReview(const Review& review) {
    return review.time >= kEarliest && review.time <= kLatest &&
           numberWithin(static_cast<int>(review.grade), Grade::Known, Grade::InstantReview) &&
           numberWithin(static_cast<int>(review.direction), DrillDirection::ReferenceToVerse,
                        DrillDirection::VerseToReference) &&
           (!review.rating || numberWithin(static_cast<int>(*review.rating), Rating::Again, Rating::Easy));
}

void addGrade(CardStanding& standing, const Review& grade, ReviewDay day,
              const std::optional<CardState>& after) {
    // Grades come in the order they were given, and a clock set back may date one earlier.
    auto at = std::lower_bound(standing.days.begin(), standing.days.end(), day,
                               [](const DayTally& tally, ReviewDay wanted) { return tally.day < wanted; });
    // The search stops at the first day not before the wanted one, which is that day's tally or
    // the place for a new one: with days 5 and 9, day 7 goes in before 9.
    if (at == standing.days.end() || at->day != day) at = standing.days.insert(at, DayTally{day});
    invariant((at == standing.days.begin() || (at - 1)->day < day) &&
                  (at + 1 == standing.days.end() || day < (at + 1)->day),
              "a card's days stand in order, each once");
    ++at->reviews;
    // The state is still the one before this grade, so a card's first rating counts among the
    // reviews but not as rated. The state must not be moved on before this.
    if (grade.rating && standing.state) {
        ++at->rated;
        if (*grade.rating != Rating::Again) ++at->retained;
    }
    // Compared, not just set once, because a grade replayed later can carry an earlier time, as
    // the 11:00 one after 12:00 does.
    if (grade.rating && (!standing.firstRated || grade.time < *standing.firstRated))
        standing.firstRated = grade.time;
    standing.state = after;
    standing.lastGraded = grade.time;
}

void addGrade(CardStanding& standing, const Review& grade, const Scheduling& scheduling) {
    const ReviewDay day = scheduling.calendar.dayOf(grade.time);
    const std::optional<CardState> after =
        grade.rating ? scheduling.scheduler.review(standing.state, {day, *grade.rating}) : standing.state;
    addGrade(standing, grade, day, after);
}

CardStanding standingOf(std::span<const Review> grades, const Scheduling& scheduling, ReviewDay since,
                        int* skipped) {
    std::vector<const Review*> sound;
    const sys_seconds inForce = latestInForce();
    for (const Review& grade : grades) {
        if (isSoundReview(grade)) {
            // Not counted as skipped: the grade is sound and only waits for its time.
            if (grade.time > inForce) continue;
            sound.push_back(&grade);
        } else if (skipped != nullptr) {
            ++*skipped;
        }
    }
    CardStanding standing;
    for (const std::size_t n : replayOrder(sound)) addGrade(standing, *sound[n], scheduling);
    // The old days go only after the replay, since the state rests on the whole history and
    // `since` limits the tallies alone.
    std::erase_if(standing.days, [&](const DayTally& tally) { return tally.day < since; });
    return standing;
}

}  // namespace corvalin
