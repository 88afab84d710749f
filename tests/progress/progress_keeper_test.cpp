// What a drill leaves in the review log, with the clock in the test's hands.

#include "progress/progress_keeper.h"

#include <gtest/gtest.h>

#include "progress/card_schedule.h"
#include "support/pack_folder.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

class ProgressKeeperTest : public testing::PackFolderTest {
protected:
    sys_seconds now_ = sys_days(std::chrono::year(2026) / 12 / 24) + hours(9);
    ProgressKeeper keeper(const std::filesystem::path& database = "progress.sqlite3") {
        return ProgressKeeper(database, [this] { return now_; });
    }
    static GradeGiven grade(const std::string& card, int value) {
        return {card, value, value == 1 ? Rating::Good : Rating::Again, 1, "drill"};
    }
};

TEST_F(ProgressKeeperTest, TheFirstGradeOfEachCardInADrillSchedulesItAndTheRestAreLoggedOnly) {
    ProgressKeeper progress = keeper();
    progress.beginDrill("/packs/THREE.PAK");
    progress.record(grade("one", 1));
    progress.record(grade("two", 2));
    progress.record(grade("two", 3));  // the retest of the drill
    progress.record(grade("three", 1));

    const auto schedules = progress.schedules({"one", "two", "three", "never"});
    ASSERT_EQ(schedules.size(), 3U);  // "never" is new
    const ReviewCalendar calendar;
    const ReviewDay today = calendar.dayOf(now_);
    EXPECT_EQ(schedules.at("two").due, calendar.startOf(today));  // missed: due at once
    // Good on a new card: the initial stability of FSRS-6, 2.3065 days, due in two review days.
    EXPECT_NEAR(schedules.at("one").state.stability, 2.3065, 1e-9);
    EXPECT_EQ(schedules.at("one").due, calendar.startOf(today + 2));
    EXPECT_EQ(schedules.at("three").due, schedules.at("one").due);

    // A day later the missed card is known: FSRS takes it from Again's state.
    now_ += days(1);
    progress.beginDrill("/packs/THREE.PAK");
    progress.record(grade("two", 1));
    progress.record(grade("two", 1));  // logged only
    const std::vector<DayReview> reviews{{today, Rating::Again}, {today + 1, Rating::Good}};
    const CardState expected = *FsrsScheduler().replay(reviews);
    const Schedule two = progress.schedules({"two"}).at("two");
    EXPECT_NEAR(two.state.stability, expected.stability, 1e-9);
    EXPECT_NEAR(two.state.difficulty, expected.difficulty, 1e-9);
    EXPECT_GT(two.due, now_);
    std::size_t logged = 0;
    for (const CardHistory& history : ReviewLog("progress.sqlite3").histories({"one", "two", "three"})) {
        logged += history.grades.size();
    }
    EXPECT_EQ(logged, 6U);
    EXPECT_EQ(progress.takeNotice(), std::nullopt);
}

TEST_F(ProgressKeeperTest, ALogThatCannotBeKeptIsSaidOnceAndNothingElseChanges) {
    writeFile("progress.sqlite3", std::string(2048, '!'));
    ProgressKeeper progress = keeper();
    progress.beginDrill("/packs/THREE.PAK");
    progress.record(grade("one", 1));
    EXPECT_TRUE(progress.schedules({"one"}).empty());
    const std::optional<std::string> notice = progress.takeNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->rfind("Progress is not kept: ", 0), 0U) << *notice;
    EXPECT_LE(notice->size(), 79U);
    progress.beginDrill("/packs/THREE.PAK");
    EXPECT_EQ(progress.takeNotice(), std::nullopt);
    EXPECT_EQ(readFile("progress.sqlite3"), std::string(2048, '!'));
}

TEST_F(ProgressKeeperTest, KeepsNothingWhenOffAndOpensNothingBeforeTheFirstDrill) {
    ProgressKeeper off;
    off.beginDrill("/packs/THREE.PAK");
    off.record(grade("one", 1));
    EXPECT_TRUE(off.schedules({"one"}).empty());
    EXPECT_EQ(off.takeNotice(), std::nullopt);

    const ProgressKeeper unused = keeper();
    EXPECT_FALSE(std::filesystem::exists("progress.sqlite3"));
}

TEST(Ratings, OfTheDrillsGradesAndOfTheSlipsOfATypedVerse) {
    EXPECT_EQ(ratingOfGrade(1), Rating::Good);
    EXPECT_EQ(ratingOfGrade(2), Rating::Again);
    EXPECT_EQ(ratingOfGrade(3), Rating::Again);
    const Rating bySlips[] = {Rating::Good, Rating::Hard, Rating::Hard, Rating::Again, Rating::Again};
    for (int slips = 0; slips < 5; ++slips) EXPECT_EQ(ratingOfSlips(slips), bySlips[slips]) << slips;
}

}  // namespace
}  // namespace corvalin
