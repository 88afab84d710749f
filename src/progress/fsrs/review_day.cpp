#include "progress/fsrs/review_day.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <stdexcept>

namespace corvalin {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

constexpr std::int64_t kSecondsPerDay = std::int64_t{24} * 60 * 60;
constexpr int kHoursPerDay = 24;

std::int64_t secondsOf(sys_seconds moment) { return moment.time_since_epoch().count(); }

std::tm localTm(std::int64_t moment) {
    const std::time_t time = moment;
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) {
        // Beyond what the C library can convert: count it as UTC.
        gmtime_r(&time, &local);
        local.tm_gmtoff = 0;
    }
    return local;
}

// Seconds east of UTC in force at the moment.
std::int64_t utcOffsetAt(std::int64_t moment) { return localTm(moment).tm_gmtoff; }

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

}  // namespace

int dayStartHourOf(std::string_view setting) {
    int hour = -1;
    const char* end = setting.data() + setting.size();
    const auto [stop, error] = std::from_chars(setting.data(), end, hour);
    if (setting.empty() || error != std::errc() || stop != end || hour < 0 || hour >= kHoursPerDay) {
        throw std::invalid_argument("CORVALIN_DAY_STARTS must be an hour from 0 to 23");
    }
    return hour;
}

ReviewCalendar::ReviewCalendar(int dayStartHour) : dayStartHour_(dayStartHour) {
    if (dayStartHour < 0 || dayStartHour >= kHoursPerDay) {
        throw std::invalid_argument("the day must start at an hour from 0 to 23");
    }
}

sys_seconds ReviewCalendar::startOf(ReviewDay day) const {
    // The wall-clock time the day starts at, read as if it were UTC; the moment is that less
    // the offset in force. Offsets are taken a day either side, where at most one change of
    // the clock lies between them.
    const std::int64_t wall = day * kSecondsPerDay + std::int64_t{dayStartHour_} * 3600;
    const std::int64_t offsetBefore = utcOffsetAt(wall - kSecondsPerDay);
    const std::int64_t offsetAfter = utcOffsetAt(wall + kSecondsPerDay);
    const std::int64_t underBefore = wall - offsetBefore;
    const std::int64_t underAfter = wall - offsetAfter;
    const bool beforeHolds = utcOffsetAt(underBefore) == offsetBefore;
    const bool afterHolds = utcOffsetAt(underAfter) == offsetAfter;
    if (beforeHolds && afterHolds) return sys_seconds(seconds(std::min(underBefore, underAfter)));
    if (beforeHolds) return sys_seconds(seconds(underBefore));
    if (afterHolds || underAfter >= underBefore) return sys_seconds(seconds(underAfter));
    // The hour is skipped: the day starts at the change, found between the two readings.
    std::int64_t low = underAfter;  // still the offset before
    std::int64_t high = underBefore;
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (utcOffsetAt(middle) == offsetBefore ? low : high) = middle;
    }
    return sys_seconds(seconds(high));
}

ReviewDay ReviewCalendar::searchDayOf(sys_seconds moment) const {
    const std::tm local = localTm(secondsOf(moment));
    const std::chrono::sys_days date{std::chrono::year_month_day{
        std::chrono::year(local.tm_year + 1900), std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
        std::chrono::day(static_cast<unsigned>(local.tm_mday))}};
    ReviewDay day =
        static_cast<ReviewDay>(date.time_since_epoch().count()) - (local.tm_hour < dayStartHour_ ? 1 : 0);
    // The local date is right but for the hours a change of the clock moves.
    while (startOf(day) > moment) --day;
    while (startOf(day + 1) <= moment) ++day;
    return day;
}

ReviewCalendar::UtcDay ReviewCalendar::utcDay(std::int64_t utcDayNumber) const {
    if (const auto found = known_.find(utcDayNumber); found != known_.end()) return found->second;
    const sys_seconds begin{seconds(utcDayNumber * kSecondsPerDay)};
    const sys_seconds end = begin + seconds(kSecondsPerDay);
    UtcDay entry;
    entry.first = searchDayOf(begin);
    for (ReviewDay next = entry.first + 1; entry.laterCount < 2; ++next) {
        const sys_seconds start = startOf(next);
        if (start >= end) break;
        entry.laterStarts[static_cast<std::size_t>(entry.laterCount++)] = start;
    }
    known_.emplace(utcDayNumber, entry);
    return entry;
}

ReviewDay ReviewCalendar::dayOf(sys_seconds moment) const {
    const UtcDay entry = utcDay(floorDivide(secondsOf(moment), kSecondsPerDay));
    ReviewDay day = entry.first;
    for (int n = 0; n < entry.laterCount; ++n) {
        if (entry.laterStarts[static_cast<std::size_t>(n)] <= moment) ++day;
    }
    return day;
}

}  // namespace corvalin
