#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <unordered_map>

// Review days: the days the scheduler counts. A review day starts at a set hour of local time
// (4 a.m. unless the user says otherwise), so that a drill after midnight still belongs to the
// evening before.

namespace corvalin {

// A review day by its number: the local date on which it starts, counted in days from
// 1970-01-01. With the day starting at midnight in UTC it is the UTC date.
using ReviewDay = int;

inline constexpr int kDefaultDayStartHour = 4;

// The hour a review day starts, from its setting (CORVALIN_DAY_STARTS): "0" to "23".
// Throws std::invalid_argument, whose text tells the user, for anything else.
int dayStartHourOf(std::string_view setting);

// The review days of the local time zone (as tzset() last read TZ). Across a change to or from
// summer time a review day is 23 or 25 hours long; when the starting hour is skipped, the day
// starts as the clock jumps past it, and when the hour comes twice, at its first coming.
// The days met within each UTC day are worked out once and kept, so that counting a whole
// review log asks the time zone about each day, not about each row. Not for two threads at once.
class ReviewCalendar {
public:
    // Throws std::invalid_argument for an hour outside 0 to 23.
    explicit ReviewCalendar(int dayStartHour = kDefaultDayStartHour);

    ReviewDay dayOf(std::chrono::sys_seconds moment) const;
    // The first moment of the day.
    std::chrono::sys_seconds startOf(ReviewDay day) const;

    int dayStartHour() const { return dayStartHour_; }

private:
    // The review day under way as a UTC day begins, and the starts of those that begin in it.
    struct UtcDay {
        ReviewDay first = 0;
        std::array<std::chrono::sys_seconds, 2> laterStarts{};
        int laterCount = 0;
    };

    UtcDay utcDay(std::int64_t utcDayNumber) const;
    ReviewDay searchDayOf(std::chrono::sys_seconds moment) const;

    int dayStartHour_;
    mutable std::unordered_map<std::int64_t, UtcDay> known_;
};

}  // namespace corvalin
