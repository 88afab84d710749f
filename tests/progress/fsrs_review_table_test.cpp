// Reviews from a table and from the log made into what the optimiser learns from, in review days.

#include "progress/fsrs/fsrs_review_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/time_zone.h"

namespace corvalin {
namespace {

TrainingSet tableOf(const std::string& text) {
    std::istringstream in(text);
    return readReviewTable(in, ReviewCalendar(4));
}

std::vector<int> elapsedDaysOf(const CardReviews& reviews) {
    std::vector<int> days;
    for (const FsrsReview& review : reviews) days.push_back(review.elapsedDays);
    return days;
}

TEST(ReviewTable, GroupsEachCardsReviewsIntoReviewDaysAndOrdersTheItemsByTime) {
    const testing::ScopedTimeZone zone("Europe/Berlin");
    // Berlin is an hour ahead of UTC in March; a review day starts at 4 a.m. there.
    const TrainingSet set = tableOf(
        "card\ttime\trating\r\n"
        "John 3:16\t2026-03-01T09:30:00+01:00\t3\r\n"
        "Psalm 23:1\t2026-03-01T08:00:00Z\t1\n"
        "Psalm 23:1\t2026-03-01T08:20:00.250Z\t3\n"
        "John 3:16\t2026-03-02T02:59:00+00:00\t2\n"  // 3:59 in Berlin: still the 1st
        "John 3:16\t2026-03-01T22:00:00-0500\t4\n"   // 4 a.m. on the 2nd in Berlin
        "\n"
        "Psalm 23:1\t2026-03-05T07:00:00+01:00\t1\n");
    ASSERT_EQ(set.cards.size(), 2U);
    EXPECT_EQ(set.reviewCount(), 6U);
    // Cards in the order of their names' first rows; reviews in time order.
    EXPECT_EQ(elapsedDaysOf(set.cards[0]), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(set.cards[0][1].rating, Rating::Hard);
    EXPECT_EQ(set.cards[0][2].rating, Rating::Easy);
    EXPECT_EQ(elapsedDaysOf(set.cards[1]), (std::vector<int>{0, 0, 4}));
    // Only the reviews a day or more after the one before are predicted, earliest first.
    ASSERT_EQ(set.items.size(), 2U);
    EXPECT_EQ(set.items[0].card, 0U);
    EXPECT_EQ(set.items[0].length, 3U);
    EXPECT_EQ(set.items[1].card, 1U);
    EXPECT_EQ(set.items[1].length, 3U);
}

TEST(ReviewTable, ReadsItsThreeColumnsWhereverTheHeaderPutsThemAmongOthers) {
    const testing::ScopedTimeZone zone("UTC");
    const TrainingSet set = tableOf(
        "pack\trating\treference\ttime\tcard\n"
        "ROMROAD.PAK\t3\tRom 3:23\t2026-03-01T09:30:00Z\t7\n"
        "ROMROAD.PAK\t1\tRom 6:23\t2026-03-01T09:40:00Z\t9\n"
        "ROMROAD.PAK\t2\tRom 3:23\t2026-03-03T09:30:00Z\t7\n");
    ASSERT_EQ(set.cards.size(), 2U);
    ASSERT_EQ(set.cards[0].size(), 2U);
    EXPECT_EQ(set.cards[0][0].rating, Rating::Good);
    EXPECT_EQ(set.cards[0][1].rating, Rating::Hard);
    EXPECT_EQ(set.cards[0][1].elapsedDays, 2);
    EXPECT_EQ(set.cards[1][0].rating, Rating::Again);
}

TEST(TrainingSet, TakesTheCardsInTheOrderOfTheirFirstReviewsWhateverNumbersTellThemApart) {
    const testing::ScopedTimeZone zone("UTC");
    // As the log gives them: in the order given, each card by the log's number for it.
    const std::chrono::sys_seconds start(std::chrono::seconds(1772323200));  // 2026-03-01, midnight UTC
    const std::vector<TimedReview> reviews = {{42, start, Rating::Good},
                                              {7, start + std::chrono::hours(1), Rating::Again},
                                              {42, start + std::chrono::days(3), Rating::Hard},
                                              {7, start + std::chrono::days(1), Rating::Good}};
    const TrainingSet set = trainingSetOf(reviews, ReviewCalendar(0));
    ASSERT_EQ(set.cards.size(), 2U);
    EXPECT_EQ(set.cards[0][1].rating, Rating::Hard);
    EXPECT_EQ(elapsedDaysOf(set.cards[0]), (std::vector<int>{0, 3}));
    EXPECT_EQ(elapsedDaysOf(set.cards[1]), (std::vector<int>{0, 1}));
    // The item of card 7 a day on comes before that of card 42 three days on.
    ASSERT_EQ(set.items.size(), 2U);
    EXPECT_EQ(set.items[0].card, 1U);
    EXPECT_EQ(set.items[1].card, 0U);
}

TEST(ReviewTable, NamesTheLineAndWhatIsWrongWithIt) {
    const testing::ScopedTimeZone zone("UTC");
    struct Case {
        std::string text;
        std::string problem;
    };
    const std::string header = "card\ttime\trating\n";
    const std::string good = "a\t2026-03-01T09:30:00Z\t3\n";
    const std::string noHeader =
        "line 1: the first line must name the columns, among them card, time and rating, separated by tabs";
    for (const Case& c : {
             Case{"", noHeader},
             Case{"card,time,rating\n", noHeader},
             Case{"card\ttime\tgrade\n", noHeader},
             Case{header + good + "a\t2026-03-01T09:30:00Z\n",
                  "line 3: a review has a field for each of the 3 columns of the header, separated by tabs, "
                  "and this line has 2"},
             Case{header + "a\t2026-03-01T09:30:00Z\t3\textra\n",
                  "line 2: a review has a field for each of the 3 columns of the header, separated by tabs, "
                  "and this line has 4"},
             Case{header + "\t2026-03-01T09:30:00Z\t3\n", "line 2: the card has no name"},
             Case{header + good + good + "a\t2026-03-01 09:30\t3\n",
                  "line 4: the time \"2026-03-01 09:30\" is not ISO 8601 with a UTC offset, such as "
                  "2026-03-01T09:30:00+01:00"},
             Case{header + "a\t2026-03-01T09:30:00\t3\n",
                  "line 2: the time \"2026-03-01T09:30:00\" is not ISO 8601 with a UTC offset, such as "
                  "2026-03-01T09:30:00+01:00"},
             Case{header + "a\t2026-02-30T09:30:00Z\t3\n",
                  "line 2: the time \"2026-02-30T09:30:00Z\" is not ISO 8601 with a UTC offset, such as "
                  "2026-03-01T09:30:00+01:00"},
             Case{header + "a\t2026-03-01T09:30:00+1:00\t3\n",
                  "line 2: the time \"2026-03-01T09:30:00+1:00\" is not ISO 8601 with a UTC offset, such as "
                  "2026-03-01T09:30:00+01:00"},
             Case{header + "a\t2026-03-01T09:30:00Z\t5\n",
                  "line 2: the rating \"5\" is not 1 (Again), 2 (Hard), 3 (Good) or 4 (Easy)"},
             Case{header + "a\t2026-03-01T09:30:00Z\tGood\n",
                  "line 2: the rating \"Good\" is not 1 (Again), 2 (Hard), 3 (Good) or 4 (Easy)"},
         }) {
        try {
            tableOf(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const ReviewTableProblem& problem) {
            EXPECT_EQ(problem.what(), c.problem);
        }
    }
}

}  // namespace
}  // namespace corvalin
