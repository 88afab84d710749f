// Review days in real time zones, across the changes to and from summer time.

#include "progress/fsrs/review_day.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/time_zone.h"

namespace corvalin {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Each test sets its zone; the one before comes back after it.
class ReviewDayTest : public ::testing::Test {
protected:
    static void inZone(const char* zone) { testing::ScopedTimeZone::set(zone); }

private:
    testing::ScopedTimeZone saved_{"UTC"};
};

ReviewDay dayNumber(std::chrono::year_month_day date) { return sys_days(date).time_since_epoch().count(); }

sys_seconds utc(std::chrono::year_month_day date, hours hour, minutes minute = minutes(0)) {
    return sys_days(date) + hour + minute;
}

using std::chrono::March;
using std::chrono::November;
using std::chrono::October;
using std::chrono::year;

TEST_F(ReviewDayTest, StartsAtTheSetHourSoThatTheSmallHoursBelongToTheDayBefore) {
    inZone("UTC");
    const ReviewCalendar calendar;  // from 4 a.m.
    const auto date = year(2026) / 12 / 24;
    EXPECT_EQ(calendar.dayOf(utc(date, hours(3), minutes(59))), dayNumber(date) - 1);
    EXPECT_EQ(calendar.dayOf(utc(date, hours(4), minutes(1))), dayNumber(date));
    EXPECT_EQ(calendar.dayOf(utc(date, hours(4))), dayNumber(date));
    EXPECT_EQ(calendar.startOf(dayNumber(date)), utc(date, hours(4)));

    // From midnight, a review day is the UTC date, as the reference scheduler counts.
    const ReviewCalendar midnight(0);
    EXPECT_EQ(midnight.dayOf(utc(date, hours(0))), dayNumber(date));
    EXPECT_EQ(midnight.dayOf(utc(date, hours(0)) - seconds(1)), dayNumber(date) - 1);
    EXPECT_EQ(midnight.dayOf(utc(date, hours(23), minutes(59))), dayNumber(date));
    EXPECT_EQ(midnight.startOf(dayNumber(date)), utc(date, hours(0)));
}

TEST_F(ReviewDayTest, IsTwentyThreeHoursLongInSpringAndTwentyFiveInAutumn) {
    // Berlin: 2 a.m. CET becomes 3 a.m. CEST on 29 March 2026 (01:00 UTC); 3 a.m. CEST becomes
    // 2 a.m. CET on 25 October 2026 (01:00 UTC).
    inZone("Europe/Berlin");
    const ReviewCalendar calendar;
    const ReviewDay spring = dayNumber(year(2026) / March / 29);
    EXPECT_EQ(calendar.startOf(spring - 1), utc(year(2026) / March / 28, hours(3)));  // 4 a.m. CET
    EXPECT_EQ(calendar.startOf(spring), utc(year(2026) / March / 29, hours(2)));      // 4 a.m. CEST
    EXPECT_EQ(calendar.dayOf(utc(year(2026) / March / 29, hours(1), minutes(59))), spring - 1);  // 3:59 CEST
    EXPECT_EQ(calendar.dayOf(utc(year(2026) / March / 29, hours(2), minutes(1))), spring);       // 4:01 CEST
    const ReviewDay autumn = dayNumber(year(2026) / October / 25);
    EXPECT_EQ(calendar.startOf(autumn) - calendar.startOf(autumn - 1), hours(25));
    EXPECT_EQ(calendar.dayOf(utc(year(2026) / October / 25, hours(2), minutes(59))), autumn - 1);  // 3:59 CET
    EXPECT_EQ(calendar.dayOf(utc(year(2026) / October / 25, hours(3))), autumn);

    // New York: 2 a.m. EST becomes 3 a.m. EDT on 8 March 2026 (07:00 UTC); 2 a.m. EDT becomes
    // 1 a.m. EST on 1 November 2026 (06:00 UTC).
    inZone("America/New_York");
    const ReviewCalendar newYork;
    const ReviewDay march = dayNumber(year(2026) / March / 8);
    EXPECT_EQ(newYork.startOf(march + 1) - newYork.startOf(march), hours(24));
    EXPECT_EQ(newYork.startOf(march) - newYork.startOf(march - 1), hours(23));
    EXPECT_EQ(newYork.dayOf(utc(year(2026) / March / 8, hours(7), minutes(59))), march - 1);  // 3:59 EDT
    EXPECT_EQ(newYork.dayOf(utc(year(2026) / March / 8, hours(8), minutes(1))), march);       // 4:01 EDT
    const ReviewDay november = dayNumber(year(2026) / November / 1);
    EXPECT_EQ(newYork.startOf(november) - newYork.startOf(november - 1), hours(25));
}

TEST_F(ReviewDayTest, AStartingHourThatIsSkippedStartsAtTheJumpAndOneThatComesTwiceAtItsFirstComing) {
    inZone("Europe/Berlin");
    // There is no 2 a.m. in Berlin on 29 March 2026: that day starts at the jump to 3 a.m. CEST.
    const ReviewCalendar fromTwo(2);
    const ReviewDay spring = dayNumber(year(2026) / March / 29);
    EXPECT_EQ(fromTwo.startOf(spring), utc(year(2026) / March / 29, hours(1)));
    EXPECT_EQ(fromTwo.dayOf(utc(year(2026) / March / 29, hours(1)) - seconds(1)), spring - 1);
    EXPECT_EQ(fromTwo.dayOf(utc(year(2026) / March / 29, hours(1))), spring);

    inZone("America/New_York");
    // 1 a.m. comes twice in New York on 1 November 2026, first as EDT (05:00 UTC), then as EST.
    const ReviewCalendar fromOne(1);
    const ReviewDay november = dayNumber(year(2026) / November / 1);
    EXPECT_EQ(fromOne.startOf(november), utc(year(2026) / November / 1, hours(5)));
    EXPECT_EQ(fromOne.dayOf(utc(year(2026) / November / 1, hours(4), minutes(59))), november - 1);
    EXPECT_EQ(fromOne.dayOf(utc(year(2026) / November / 1, hours(6), minutes(30))), november);  // 1:30 EST
}

TEST_F(ReviewDayTest, EveryDayOfAYearBeginsAtItsStartAndEndsWhereTheNextBegins) {
    for (const char* zone : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "UTC"}) {
        inZone(zone);
        for (const int hour : {0, 1, 2, 3, 4, 12, 23}) {
            SCOPED_TRACE(std::string(zone) + " from " + std::to_string(hour));
            const ReviewCalendar calendar(hour);
            const ReviewDay first = dayNumber(year(2026) / 1 / 1);
            for (ReviewDay day = first; day < first + 365; ++day) {
                const sys_seconds start = calendar.startOf(day);
                const auto length = calendar.startOf(day + 1) - start;
                ASSERT_GE(length, hours(22) + minutes(30)) << day;  // Lord Howe moves its clock half an hour
                ASSERT_LE(length, hours(25)) << day;
                ASSERT_EQ(calendar.dayOf(start), day);
                ASSERT_EQ(calendar.dayOf(start - seconds(1)), day - 1);
                ASSERT_EQ(calendar.dayOf(start + length / 2), day);
            }
        }
    }
}

TEST(ReviewDayStart, IsAnHourFrom0To23) {
    EXPECT_EQ(dayStartHourOf("0"), 0);
    EXPECT_EQ(dayStartHourOf("4"), 4);
    EXPECT_EQ(dayStartHourOf("23"), 23);
    for (const std::string_view text : {"", "24", "-1", "4h", " 4", "4.5", "four"}) {
        try {
            dayStartHourOf(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const std::invalid_argument& problem) {
            EXPECT_STREQ(problem.what(), "CORVALIN_DAY_STARTS must be an hour from 0 to 23");
        }
    }
    EXPECT_THROW(ReviewCalendar(24), std::invalid_argument);
}

}  // namespace
}  // namespace corvalin
