// What the log tells of a pack, with days counted in UTC.

#include "progress/log/pack_progress.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

const Scheduling kUtcDays(0);
const sys_seconds kNow = sys_days(std::chrono::year(2026) / 12 / 24) + hours(12);

// A card's standing from its grades, as the log keeps it.
CardStanding standing(std::initializer_list<std::pair<sys_seconds, std::optional<Rating>>> grades) {
    std::vector<Review> reviews;
    for (const auto& [time, rating] : grades) {
        reviews.push_back({{},
                           {},
                           time,
                           rating == Rating::Again ? Grade::NeedsStudy : Grade::Known,
                           rating,
                           DrillDirection::ReferenceToVerse,
                           ReviewMode::Drill,
                           ""});
    }
    return standingOf(reviews, kUtcDays, firstChartDay(kUtcDays.calendar.dayOf(kNow)));
}

TEST(PackProgress, CountsCardsByTheirStateAndDrawsTheDays) {
    const std::vector<CardStanding> cards{
        // Good four times, each when due: stability well past 21 days.
        standing({{kNow - days(80), Rating::Good},
                  {kNow - days(77), Rating::Good},
                  {kNow - days(66), Rating::Good},
                  {kNow - days(29), Rating::Good}}),
        standing({{kNow - hours(1), Rating::Good}}),  // learning
        standing({{kNow - days(2), Rating::Good},
                  {kNow - hours(2), Rating::Again},
                  {kNow - hours(1), std::nullopt}}),
        CardStanding{},  // new
    };
    const PackProgress progress = packProgress(cards, kNow, kUtcDays.calendar);
    EXPECT_EQ(progress.cards, 4);
    EXPECT_EQ(progress.newCards, 1);
    EXPECT_EQ(progress.known, 1);
    EXPECT_EQ(progress.learning, 2);
    EXPECT_EQ(progress.dueNow, 1);  // missed
    EXPECT_EQ(progress.dueToday, 1);
    // The learning card, 2.3065 days stable, is due two review days after its review.
    ASSERT_TRUE(progress.nextDue);
    EXPECT_EQ(*progress.nextDue, kUtcDays.calendar.startOf(kUtcDays.calendar.dayOf(kNow) + 2));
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
    const std::vector<CardStanding> cards(2);
    const PackProgress progress = packProgress(cards, kNow, kUtcDays.calendar);
    EXPECT_EQ(progress.cards, 2);
    EXPECT_EQ(progress.newCards, 2);
    EXPECT_EQ(progress.dueNow, 0);
    EXPECT_FALSE(progress.nextDue);
    EXPECT_EQ(progress.retentionReviews, 0);
}

}  // namespace
}  // namespace corvalin
