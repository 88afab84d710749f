// What a drill leaves in the review log, with the clock in the test's hands.

#include "progress/keeper/progress_keeper.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "progress/log/review_log.h"
#include "support/log_holder.h"
#include "support/ordinary_user.h"
#include "support/pack_folder.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::sys_days;
using std::chrono::sys_seconds;
using testing::LogHolder;

// Days counted in UTC from midnight, so that the test's days are plain dates.
const SchedulingSettings kUtcDays{0, kDefaultDesiredRetention};
const Scheduling kUtcScheduling(kUtcDays, kFsrs6DefaultWeights);

class ProgressKeeperTest : public testing::PackFolderTest {
protected:
    sys_seconds now_ = sys_days(std::chrono::year(2026) / 12 / 24) + hours(9);
    ReviewSession session_;  // of the drill under way
    ProgressKeeper keeper(const std::filesystem::path& database = "progress.sqlite3") {
        return ProgressKeeper({database, kUtcDays, {}, "test"}, [this] { return now_; });
    }
    // A drill's answer, with this key, to a card known by its name.
    CardAnswer give(ProgressKeeper& progress, const std::string& name, Grade key) {
        return progress.answer({identityOfName(name, {}), DrillDirection::ReferenceToVerse, ReviewMode::Drill,
                                "/packs/THREE.PAK"},
                               Response{key, std::nullopt}, session_);
    }
    std::optional<CardState> stateOf(ProgressKeeper& progress, const std::string& name) {
        return progress.standings(std::vector{name}, 0).front().standing.state;
    }
    ReviewDay today() const { return kUtcScheduling.calendar.dayOf(now_); }
    // A log with a grade in it.
    void makeLog() {
        ProgressKeeper made = keeper();
        made.beginDrill();
        give(made, "zero", Grade::Known);
        made.finish(std::chrono::seconds(10));
        session_ = {};
    }
};

// Waits, for as long as a slow machine may need, until `condition` holds.
template <typename Condition>
bool eventually(Condition condition) {
    for (int tries = 0; tries < 2000; ++tries) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST_F(ProgressKeeperTest, RatedGradesScheduleTheirCardsAndEveryGradeIsLogged) {
    ProgressKeeper progress = keeper();
    progress.beginDrill();
    EXPECT_TRUE(give(progress, "one", Grade::Known).review.uid.starts_with("test:"));
    give(progress, "two", Grade::NeedsStudy);
    EXPECT_FALSE(give(progress, "two", Grade::InstantReview).review.rating);  // logged only
    give(progress, "three", Grade::Known);
    EXPECT_EQ(progress.finish(std::chrono::seconds(10)).entries, 0);

    ProgressKeeper reading = keeper();
    EXPECT_FALSE(stateOf(reading, "never"));           // new
    EXPECT_EQ(stateOf(reading, "two")->due, today());  // missed: due at once
    // Good on a new card: the initial stability of FSRS-6, 2.3065 days, due in two review days.
    EXPECT_NEAR(stateOf(reading, "one")->stability, 2.3065, 1e-9);
    EXPECT_EQ(stateOf(reading, "one")->due, today() + 2);

    // A day later the missed card is known: FSRS takes it from Again's state.
    now_ += days(1);
    ProgressKeeper later = keeper();
    later.beginDrill();
    session_ = {};
    later.knowCards(std::vector<std::string>{"two"}, session_);
    const CardAnswer known = give(later, "two", Grade::Known);
    EXPECT_FALSE(give(later, "two", Grade::Known).review.rating);  // the card's second answer: logged only
    later.finish(std::chrono::seconds(10));
    const std::vector<DayReview> reviews{{today() - 1, Rating::Again}, {today(), Rating::Good}};
    const CardState expected = *kUtcScheduling.scheduler.replay(reviews);
    EXPECT_EQ(known.after, expected) << "worked out where it was given, from the state the log told";
    const CardState two = *stateOf(later, "two");
    EXPECT_NEAR(two.stability, expected.stability, 1e-9);
    EXPECT_EQ(two.due, expected.due);
    const std::vector<CardIdentity> all{identityOfName("one", {}), identityOfName("two", {}),
                                        identityOfName("three", {})};
    std::size_t logged = 0;
    for (const CardHistory& history :
         ReviewLog("progress.sqlite3", ReviewLog::Access::ReadOnly, kUtcDays).reader().histories(all)) {
        logged += history.grades.size();
    }
    EXPECT_EQ(logged, 6U);
    EXPECT_EQ(later.takeNotice(), std::nullopt);
}

// Weights fitted to the user's reviews, kept in the log, schedule what the drill reads and writes.
TEST_F(ProgressKeeperTest, TheWeightsTheLogKeepsScheduleTheDrill) {
    makeLog();
    WeightsFit fit;
    fit.weights = kFsrs6DefaultWeights;
    fit.weights[2] = 20.0;  // the first stability of Good
    fit.time = now_;
    ReviewLog("progress.sqlite3", ReviewLog::Access::ReadWrite, kUtcDays).keepFit(fit);

    ProgressKeeper progress = keeper();
    EXPECT_NEAR(stateOf(progress, "zero")->stability, 20.0, 1e-9);
    progress.beginDrill();
    EXPECT_NEAR(give(progress, "one", Grade::Known).after->stability, 20.0, 1e-9);
    progress.finish(std::chrono::seconds(10));
    EXPECT_NEAR(stateOf(progress, "one")->stability, 20.0, 1e-9);
    EXPECT_EQ(stateOf(progress, "one")->due, today() + 20);
    EXPECT_EQ(ReviewLog("progress.sqlite3", ReviewLog::Access::ReadOnly, kUtcDays).meta().keptFit()->weights,
              fit.weights);
}

// A card whose reference names no verse is known by its text: edited, it keeps its history.
TEST_F(ProgressKeeperTest, ACardEditedKeepsItsHistory) {
    using Lines = std::array<std::string, ScriptureCard::lineCount>;
    const ScriptureCard before = ScriptureCard::fromTexts("Selah", Lines{"Pause, and think"});
    const ScriptureCard after = ScriptureCard::fromTexts("Selah", Lines{"Pause and think."});
    const std::string beforeName = cardName(before.reference, before.lineFields);
    const std::string afterName = cardName(after.reference, after.lineFields);
    ProgressKeeper progress = keeper();
    progress.beginDrill();
    give(progress, beforeName, Grade::Known);
    progress.waitUntilWritten(std::chrono::seconds(10));
    EXPECT_FALSE(stateOf(progress, afterName)) << "another text is another card";

    progress.cardEdited(before, after);
    ASSERT_TRUE(stateOf(progress, afterName));
    EXPECT_EQ(stateOf(progress, afterName)->reviews, 1);
    give(progress, afterName, Grade::Known);
    progress.waitUntilWritten(std::chrono::seconds(10));
    EXPECT_EQ(stateOf(progress, afterName)->reviews, 2) << "graded on as one card";
    EXPECT_EQ(progress.takeNotice(), std::nullopt);
}

TEST_F(ProgressKeeperTest, AGradeTakenBackIsGoneFromTheLog) {
    ProgressKeeper progress = keeper();
    progress.beginDrill();
    give(progress, "one", Grade::Known);
    progress.takeBack(give(progress, "two", Grade::NeedsStudy));
    progress.finish(std::chrono::seconds(10));
    ProgressKeeper reading = keeper();
    EXPECT_TRUE(stateOf(reading, "one"));
    EXPECT_FALSE(stateOf(reading, "two"));
}

TEST_F(ProgressKeeperTest, ALogThatCannotBeKeptIsSaidOnceAndNothingElseChanges) {
    writeFile("progress.sqlite3", std::string(2048, '!'));
    ProgressKeeper progress = keeper();
    progress.beginDrill();
    give(progress, "one", Grade::Known);
    EXPECT_FALSE(stateOf(progress, "one"));
    const std::optional<std::string> notice = progress.takeNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->rfind("Progress is not kept: ", 0), 0U) << *notice;
    EXPECT_LE(notice->size(), 79U);
    progress.beginDrill();
    EXPECT_EQ(progress.takeNotice(), std::nullopt);
    progress.finish(std::chrono::seconds(1));
    EXPECT_EQ(readFile("progress.sqlite3"), std::string(2048, '!'));
}

TEST_F(ProgressKeeperTest, KeepsNothingWhenOffAndOpensNothingBeforeTheFirstDrill) {
    ProgressKeeper off;
    off.beginDrill();
    EXPECT_EQ(give(off, "one", Grade::Known).review.uid, "") << "nothing kept";
    EXPECT_FALSE(stateOf(off, "one"));
    EXPECT_EQ(off.takeNotice(), std::nullopt);

    const ProgressKeeper unused = keeper();
    EXPECT_FALSE(std::filesystem::exists("progress.sqlite3"));
}

// Turned off, the log needs no word; with nowhere to keep it, the drill says what is missing.
TEST_F(ProgressKeeperTest, ALogWithNoPlaceIsToldAndOneTurnedOffIsNot) {
    LogSettings off;
    off.whyNone = "the progress log is off (CORVALIN_PROGRESS=off)";
    off.turnedOff = true;
    EXPECT_EQ(ProgressKeeper::ofSettings(off, {}, {}).takeNotice(), std::nullopt);
    LogSettings none;
    none.whyNone = "there is no folder to keep the progress log in: set HOME";
    ProgressKeeper nowhere = ProgressKeeper::ofSettings(none, {}, {});
    EXPECT_EQ(nowhere.takeNotice(),
              "Progress is not kept: there is no folder to keep the progress log in: set HOME");
    EXPECT_EQ(nowhere.takeNotice(), std::nullopt);
}

// Loading the Bible costs more than reading the log: it is asked only for the cards the log does
// not know by their names, and for every card when there is no log yet.
TEST_F(ProgressKeeperTest, TheBibleIsAskedOnlyForTheCardsTheLogDoesNotKnow) {
    int asked = 0;
    const VerseNamer namer = [&](std::string_view) -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    };
    const std::vector<std::string> names{"zero", "one"};
    ProgressKeeper before({"progress.sqlite3", kUtcDays, namer, "test"}, [this] { return now_; });
    EXPECT_EQ(before.standings(names, today()).size(), 2U);
    EXPECT_EQ(asked, 2);

    makeLog();
    asked = 0;
    ProgressKeeper progress({"progress.sqlite3", kUtcDays, namer, "test"}, [this] { return now_; });
    const std::vector<KnownCard> cards = progress.standings(names, today());
    EXPECT_TRUE(cards[0].standing.state);
    EXPECT_FALSE(cards[1].standing.state);
    EXPECT_EQ(cards[1].key, identityOfName("one", {}).key);
    EXPECT_EQ(asked, 1);
}

// A drill reads first what the log knows its cards by, so that grading a card known by its verses
// never waits for the Bible to load; a card known by its text is still asked about, so that it
// comes to be known by its verses.
TEST_F(ProgressKeeperTest, ACardTheLogKnowsByItsVersesIsGradedWithoutTheBible) {
    int asked = 0;
    const VerseNamer namer = [&](std::string_view reference) -> std::optional<std::string> {
        ++asked;
        return reference == "John 3:16" ? std::optional<std::string>("John.3.16") : std::nullopt;
    };
    const std::array<std::string, ScriptureCard::lineCount> verse{"For God so loved"};
    const std::array<std::string, ScriptureCard::lineCount> memo{"Pray"};
    {
        ProgressKeeper made({"progress.sqlite3", kUtcDays, namer, "test"}, [this] { return now_; });
        made.beginDrill();
        for (const CardIdentity& card : {made.identityOf("John 3:16", verse), made.identityOf("Memo", memo)})
            made.answer({card, DrillDirection::ReferenceToVerse, ReviewMode::Drill, "P"},
                        {Grade::Known, std::nullopt}, session_);
        made.finish(std::chrono::seconds(10));
    }
    asked = 0;
    ProgressKeeper progress({"progress.sqlite3", kUtcDays, namer, "test"}, [this] { return now_; });
    progress.beginDrill();
    progress.knowCards(std::vector{cardName("John 3:16", verse), cardName("Memo", memo)}, session_);
    EXPECT_EQ(progress.identityOf("John 3:16", verse).key, "verses:John.3.16");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(progress.identityOf("Memo", memo).key, identityOfName(cardName("Memo", memo), {}).key);
    EXPECT_EQ(asked, 1);
}

// Another program that holds the log (sqlite3 in a write transaction) holds no drill up: the
// grades wait, the line says so, and they are written once it lets go.
TEST_F(ProgressKeeperTest, GradesWaitWhileAnotherProgramHoldsTheLogAndAreWrittenAfter) {
    makeLog();
    LogHolder holder("progress.sqlite3");
    ProgressKeeper progress = keeper();
    progress.beginDrill();
    give(progress, "one", Grade::Known);
    give(progress, "two", Grade::Known);
    std::optional<std::string> notice;
    EXPECT_TRUE(eventually([&] { return (notice = progress.takeNotice()).has_value(); }));
    EXPECT_EQ(notice.value_or("").rfind("2 grades wait to be written", 0), 0U) << notice.value_or("");

    holder.letGo();
    EXPECT_TRUE(eventually([&] { return (notice = progress.takeNotice()).has_value(); }));
    EXPECT_EQ(notice.value_or(""), "The grades that waited are written to the progress log.");
    EXPECT_EQ(progress.finish(std::chrono::seconds(10)).entries, 0);
    ProgressKeeper reading = keeper();
    EXPECT_TRUE(stateOf(reading, "one"));
    EXPECT_TRUE(stateOf(reading, "two"));
}

// A program stopped before its grades were written leaves them beside the log; the next one to
// write the log takes them in, once: even one whose process id is the same (PID 1 in a
// container, an id come round again), since no live run holds the file.
TEST_F(ProgressKeeperTest, GradesLeftWaitingByAProgramThatWasKilledAreTakenInByTheNext) {
    makeLog();
    LogHolder holder("progress.sqlite3");
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        // The grade cannot be written yet, and the program is killed right after it.
        ProgressKeeper progress = keeper();
        progress.beginDrill();
        give(progress, "killed", Grade::Known);
        ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    holder.letGo();
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().starts_with("progress.sqlite3-waiting-"))
            left.push_back(entry.path());
    ASSERT_EQ(left.size(), 1U);
    std::filesystem::rename(left.front(), "progress.sqlite3-waiting-" + std::to_string(::getpid()) + "-1");

    ProgressKeeper next = keeper();
    next.beginDrill();
    give(next, "next", Grade::Known);
    EXPECT_EQ(next.finish(std::chrono::seconds(10)).entries, 0);
    ProgressKeeper reading = keeper();
    EXPECT_TRUE(stateOf(reading, "killed"));
    EXPECT_EQ(stateOf(reading, "killed")->reviews, 1);
    EXPECT_TRUE(stateOf(reading, "next"));
}

// Told to finish while it waits to bring an older log up to date (another program holds the
// log), the writer keeps to the patience it was given, however long that wait would be: its
// grade waits beside the log, and the next run takes it in.
TEST_F(ProgressKeeperTest, FinishKeepsToItsPatienceWhileTheLogWaitsToBeBroughtUpToDate) {
    makeLog();
    ASSERT_EQ(std::system("sqlite3 progress.sqlite3 'DROP TABLE machines; ALTER TABLE card_states DROP COLUMN"
                          " first_rated; PRAGMA user_version = 4'"),
              0);
    LogHolder holder("progress.sqlite3");
    // A run of its own, as the next one is: a run takes in only what others left waiting.
    testing::expectInChild([&] {
        ProgressKeeper progress = keeper();
        progress.beginDrill();
        give(progress, "one", Grade::Known);
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(progress.finish(std::chrono::milliseconds(100)).entries, 1);
        // SQLite would wait 5 s for the lock.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
    });
    holder.letGo();

    ProgressKeeper next = keeper();
    next.beginDrill();
    give(next, "two", Grade::Known);
    EXPECT_EQ(next.finish(std::chrono::seconds(10)).entries, 0);
    ProgressKeeper reading = keeper();
    EXPECT_TRUE(stateOf(reading, "one"));
    EXPECT_TRUE(stateOf(reading, "two"));
}

}  // namespace
}  // namespace corvalin
