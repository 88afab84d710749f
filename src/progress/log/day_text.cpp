/*
 * Words a review day by its distance from today: a day that has come reads as due now, and a later
 * one is followed by its date or its starting moment in brackets.
 */
#include "progress/log/day_text.h"

#include <array>

#include "progress/log/local_time.h"

namespace corvalin {
namespace {

// The date of a review day, short: "Jan 14".
std::string shortDateText(ReviewDay day) {
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A review day is counted from 1970-01-01, so day 14 is Jan 15.
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day))};
    // Months count from 1 and the table from 0.
    return std::string(kMonths[static_cast<unsigned>(date.month()) - 1]) + " " +
           std::to_string(static_cast<unsigned>(date.day()));
}

}  // namespace

std::string relativeDayText(ReviewDay day, ReviewDay today) {
    if (day <= today) return "now";
    if (day == today + 1) return "tomorrow";
    return "in " + std::to_string(day - today) + " days";
}

std::string dueText(ReviewDay day, ReviewDay today, const ReviewCalendar& calendar) {
    // Settled here, or the "now" of relativeDayText would get a starting time behind it.
    if (day <= today) return "now";
    return relativeDayText(day, today) + " (" + localTimeText(calendar.startOf(day)) + ")";
}

std::string nextReviewText(ReviewDay due, ReviewDay today) {
    if (due <= today) return "due again today";
    return "next review " + relativeDayText(due, today) + " (" + shortDateText(due) + ")";
}

}  // namespace corvalin
