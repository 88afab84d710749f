#include "progress/log/recent_days.h"

#include <gtest/gtest.h>

#include <string>

namespace corvalin {
namespace {

std::string textOf(const std::optional<std::vector<DayTally>>& days) {
    if (!days) return "the table";
    std::string text;
    for (const DayTally& day : *days) {
        text += std::to_string(day.day) + ":" + std::to_string(day.reviews) + "," +
                std::to_string(day.rated) + "," + std::to_string(day.retained) + " ";
    }
    return text;
}

TEST(RecentDays, KeepsTheDaysWithinThirtyOfTheLastAndTellsThoseAskedForOnlyWhenItHoldsThemAll) {
    const std::vector<DayTally> days = {{-3, 1, 0, 0}, {100, 2, 1, 1}, {129, 1, 1, 0}, {130, 3, 2, 2}};
    const std::vector<std::uint8_t> kept = recentDaysBytes(days);
    EXPECT_EQ(kept.size(), 9U);  // 129 and 130, most numbers in a byte
    const struct {
        ReviewDay since;
        const char* told;
    } cases[] = {
        {101, "129:1,1,0 130:3,2,2 "},  // the first of the recent days: 100 is before them
        {130, "130:3,2,2 "},
        {131, ""},
        {100, "the table"},  // 100 itself is kept, but not whether 99 or earlier hold days
        {-5, "the table"},
    };
    for (const auto& asked : cases)
        EXPECT_EQ(textOf(recentDaysFrom(kept, asked.since)), asked.told) << asked.since;
    EXPECT_EQ(textOf(recentDaysFrom(recentDaysBytes({}), -100)), "");  // a card with no days at all
    // Numbers of more than a byte, and a day before 1970.
    EXPECT_EQ(textOf(recentDaysFrom(recentDaysBytes(std::vector<DayTally>{{-5, 300, 200, 100}}), -5)),
              "-5:300,200,100 ");
}

TEST(RecentDays, BytesThatAreNoTalliesSendTheReaderToTheTable) {
    std::vector<std::uint8_t> kept = recentDaysBytes(std::vector<DayTally>{{10, 2, 1, 1}, {11, 1, 1, 1}});
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {kept.begin(), kept.end() - 1},                                        // cut short
        recentDaysBytes(std::vector<DayTally>{{11, 1, 1, 1}, {10, 2, 1, 1}}),  // out of order
        recentDaysBytes(std::vector<DayTally>{{10, 1, 1, 1}, {10, 2, 1, 1}}),  // one day twice
        recentDaysBytes(std::vector<DayTally>{{11, 0, 0, 0}}),                 // a day of no grades
        recentDaysBytes(std::vector<DayTally>{{11, 1, 1, 2}}),                 // more retained than rated
    };
    for (const auto& bytes : damaged) EXPECT_EQ(textOf(recentDaysFrom(bytes, 10)), "the table");
    EXPECT_EQ(textOf(recentDaysFrom(kept, 10)), "10:2,1,1 11:1,1,1 ");
}

}  // namespace
}  // namespace corvalin
