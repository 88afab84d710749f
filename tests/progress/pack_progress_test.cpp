// What the log tells of a pack, with days counted in UTC.

#include "progress/pack_progress.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

const sys_seconds kNow = sys_days(std::chrono::year(2026) / 12 / 24) + hours(12);

sys_days utcDay(sys_seconds moment) { return std::chrono::floor<days>(moment); }

std::int64_t at(sys_seconds moment) { return moment.time_since_epoch().count(); }

TEST(PackProgress, CountsCardsByTheirStateAndDrawsTheDays) {
    const std::set<std::string> cards{"known", "learning", "missed", "new"};
    const std::vector<CardHistory> histories{
        // Good four times, each when due: stability well past 21 days.
        {"known",
         {{at(kNow - days(80)), 1, Rating::Good},
          {at(kNow - days(77)), 1, Rating::Good},
          {at(kNow - days(66)), 1, Rating::Good},
          {at(kNow - days(29)), 1, Rating::Good}}},
        {"learning", {{at(kNow - hours(1)), 1, Rating::Good}}},
        {"missed",
         {{at(kNow - days(2)), 1, Rating::Good},
          {at(kNow - hours(2)), 2, Rating::Again},
          {at(kNow - hours(1)), 1, {}}}},
        {"other pack", {{at(kNow), 1, Rating::Good}}},
    };
    const PackProgress progress = packProgress(cards, histories, kNow, utcDay);
    EXPECT_EQ(progress.cards, 4);
    EXPECT_EQ(progress.newCards, 1);
    EXPECT_EQ(progress.known, 1);
    EXPECT_EQ(progress.learning, 2);
    EXPECT_EQ(progress.dueNow, 1);  // missed
    EXPECT_EQ(progress.dueToday, 1);
    // The learning card, 2.3065 days stable, is due two review days after its review.
    ASSERT_TRUE(progress.nextDue);
    const ReviewCalendar calendar;
    EXPECT_EQ(*progress.nextDue, calendar.startOf(calendar.dayOf(kNow - hours(1)) + 2));
    // Of cards seen before, within 30 days: known's fourth Good and missed's Again.
    EXPECT_EQ(progress.retentionReviews, 2);
    EXPECT_EQ(progress.retained, 1);

    std::array<int, 30> reviewsPerDay{};
    reviewsPerDay[29] = 3;  // learning, missed twice
    reviewsPerDay[27] = 1;  // missed, two days ago
    reviewsPerDay[0] = 1;   // known, 29 days ago
    EXPECT_EQ(progress.reviewsPerDay, reviewsPerDay);
    std::array<int, 14> duePerDay{};
    duePerDay[0] = 1;  // missed, overdue
    duePerDay[2] = 1;  // learning
    EXPECT_EQ(progress.duePerDay, duePerDay);
}

TEST(PackProgress, APackNeverDrilledIsAllNew) {
    const PackProgress progress = packProgress({"a", "b"}, {}, kNow, utcDay);
    EXPECT_EQ(progress.cards, 2);
    EXPECT_EQ(progress.newCards, 2);
    EXPECT_EQ(progress.dueNow, 0);
    EXPECT_FALSE(progress.nextDue);
    EXPECT_EQ(progress.retentionReviews, 0);
}

}  // namespace
}  // namespace corvalin
