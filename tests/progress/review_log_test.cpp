// The review log on real SQLite files in a fresh folder.

#include "progress/log/review_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "base/failure.h"
#include "progress/log/log_schema.h"
#include "standing_text.h"
#include "support/ordinary_user.h"
#include "support/pack_folder.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using ReviewLogTest = testing::PackFolderTest;
using Access = ReviewLog::Access;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Days counted in UTC from midnight, so that the test's days are plain dates.
const Scheduling kUtcDays(0);
const SchedulingSettings kUtc = kUtcDays.settings();
const sys_seconds kStart = sys_days(std::chrono::year(2026) / 3 / 1) + hours(9);

sys_seconds at(int day, int hour = 0) { return kStart + days(day) + hours(hour); }

CardIdentity card(const std::string& name) { return identityOfName(name, {}); }

Review review(sys_seconds time, const std::string& name, std::optional<Rating> rating = Rating::Good,
              std::string uid = {}) {
    return {std::move(uid),    card(name),       time, Grade::Known, rating, DrillDirection::ReferenceToVerse,
            ReviewMode::Drill, "/packs/JOHN.PAK"};
}

ReviewLog writer(const char* path = "progress.sqlite3", const SchedulingSettings& scheduling = kUtc) {
    return ReviewLog(path, Access::ReadWrite, scheduling);
}

// What the sqlite3 program prints for a query of the log.
std::string queried(const std::string& sql, const char* database = "progress.sqlite3") {
    const std::string command = "sqlite3 -separator '|' " + std::string(database) + " '" + sql + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    for (int c; pipe != nullptr && (c = std::fgetc(pipe.get())) != EOF;) text += static_cast<char>(c);
    return text;
}

std::size_t gradesOf(const ReviewLog& log, const std::string& name) {
    const CardIdentity asked = card(name);
    const std::vector<CardHistory> found = log.reader().histories(std::span(&asked, 1));
    return found.empty() ? 0 : found.front().grades.size();
}

CardStanding standingOf(const ReviewLog& log, const std::string& name, std::optional<ReviewDay> since = 0) {
    return log.reader().standings(std::vector{name}, since, {}).front().standing;
}

ReviewDay dayOf(sys_seconds moment) { return kUtcDays.calendar.dayOf(moment); }

TEST_F(ReviewLogTest, KeepsEveryGradeAcrossOpensWithEachCardTextOnce) {
    {
        ReviewLog log = writer();
        log.store().add(review(at(0), "B\nverse"));
        log.store().add(Review{"m:1", card("A\nverse"), at(-1), Grade::NeedsStudy, Rating::Again,
                               DrillDirection::VerseToReference, ReviewMode::Retest, "/packs/X.PAK"});
        log.store().add(Review{"m:2", card("A\nverse"), at(1), Grade::InstantReview, std::nullopt,
                               DrillDirection::VerseToReference, ReviewMode::Retest, "/packs/X.PAK"});
    }
    const ReviewLog log(std::filesystem::path("progress.sqlite3"), Access::ReadOnly, kUtc);
    const std::vector<CardIdentity> asked{card("A\nverse"), card("B\nverse"), card("C")};
    const std::vector<CardHistory> found = log.reader().histories(asked);
    ASSERT_EQ(found.size(), 2U);  // C was never graded
    EXPECT_EQ(found[0].card, card("A\nverse"));
    ASSERT_EQ(found[0].grades.size(), 2U);
    EXPECT_EQ(found[0].grades[0].time, at(-1));
    EXPECT_EQ(found[0].grades[0].grade, Grade::NeedsStudy);
    EXPECT_EQ(found[0].grades[0].rating, Rating::Again);
    EXPECT_EQ(found[0].grades[0].uid, "m:1");
    EXPECT_EQ(found[0].grades[1].rating, std::nullopt);
    // Read back as it was written.
    EXPECT_EQ(found[0].grades[1].direction, DrillDirection::VerseToReference);
    EXPECT_EQ(found[0].grades[1].mode, ReviewMode::Retest);
    EXPECT_EQ(found[0].grades[1].pack, "/packs/X.PAK");
    EXPECT_EQ(found[1].grades.at(0).rating, Rating::Good);

    EXPECT_EQ(queried("SELECT count(*) FROM cards"), "2\n");
    EXPECT_EQ(queried("SELECT pack, grade, rating, direction, mode FROM reviews ORDER BY time"),
              "/packs/X.PAK|2|1|2|retest\n"
              "/packs/JOHN.PAK|1|3|1|drill\n"
              "/packs/X.PAK|3||2|retest\n");
    EXPECT_EQ(queried("PRAGMA journal_mode"), "wal\n");
    EXPECT_EQ(queried("PRAGMA user_version"), std::to_string(logSchemaVersion()) + "\n");
    EXPECT_EQ(queried("PRAGMA application_id"), std::to_string(0x4352564C) + "\n");
}

TEST_F(ReviewLogTest, KeepsEachCardsScheduleAndDaysAsItsGradesAreWritten) {
    ReviewLog log = writer();
    // A grade the same again is taken once: a uid already there.
    for (const Review& grade :
         {review(at(0), "A", Rating::Good, "m:1"), review(at(0, 2), "A", std::nullopt, "m:2"),
          review(at(3), "A", Rating::Again, "m:3"), review(at(3), "A", Rating::Again, "m:3")}) {
        log.store().add(grade);
    }
    const CardStanding standing = standingOf(log, "A");
    const std::vector<DayReview> rated{{dayOf(at(0)), Rating::Good}, {dayOf(at(3)), Rating::Again}};
    const CardState expected = *kUtcDays.scheduler.replay(rated);
    ASSERT_TRUE(standing.state);
    EXPECT_DOUBLE_EQ(standing.state->stability, expected.stability);
    EXPECT_DOUBLE_EQ(standing.state->difficulty, expected.difficulty);
    EXPECT_EQ(standing.state->due, dayOf(at(3)));  // forgotten: due again at once
    EXPECT_EQ(standing.state->lapses, 1);
    EXPECT_EQ(standing.lastGraded, at(3));
    ASSERT_EQ(standing.days.size(), 2U);
    EXPECT_EQ(standing.days[0].reviews, 2);  // every grade of the day
    EXPECT_EQ(standing.days[0].rated, 0);    // its first rating: nothing retained or forgotten yet
    EXPECT_EQ(standing.days[1].rated, 1);
    EXPECT_EQ(standing.days[1].retained, 0);
    EXPECT_EQ(standingOf(log, "A", dayOf(at(1))).days.size(), 1U);
    const CardStanding withoutDays = standingOf(log, "A", std::nullopt);
    EXPECT_EQ(withoutDays.state->stability, standing.state->stability);
    EXPECT_EQ(withoutDays.lastGraded, at(3));
    EXPECT_TRUE(withoutDays.days.empty());
    EXPECT_FALSE(standingOf(log, "never").state);
    EXPECT_EQ(queried("SELECT count(*) FROM reviews"), "3\n");

    // Taken back, with all it changed.
    EXPECT_TRUE(log.store().withdraw("m:3"));
    EXPECT_FALSE(log.store().withdraw("m:3"));
    const CardStanding before = standingOf(log, "A");
    EXPECT_EQ(before.state->lapses, 0);
    EXPECT_EQ(before.state->due, kUtcDays.scheduler.review(std::nullopt, rated[0]).due);
    EXPECT_EQ(before.days.size(), 1U);
}

TEST_F(ReviewLogTest, KnowsACardByItsVersesAcrossTextsAndSpellings) {
    const VerseNamer namer = [](std::string_view reference) -> std::optional<std::string> {
        return reference == "Ps 119:11" || reference == "Psalm 119:11"
                   ? std::optional<std::string>("Ps.119.11")
                   : std::nullopt;
    };
    ReviewLog log = writer();
    Review grade = review(at(0), "Ps 119:11\nThy word have I hid");
    grade.card = identityOfName(grade.card.name, namer);
    log.store().add(grade);
    // Another spelling, and a corrected text: the same card, found before the Bible is asked.
    const std::vector<std::string> names{"Psalm 119:11\nThy word have I hid in mine heart",
                                         "Ps 119:11\nThy word have I hid"};
    const std::vector<KnownCard> found = log.reader().standings(names, 0, CardNamer(namer));
    EXPECT_EQ(found[0].key, "verses:Ps.119.11");
    EXPECT_TRUE(found[0].standing.state);
    EXPECT_EQ(found[1].key, found[0].key);
    EXPECT_TRUE(found[1].standing.state);
}

TEST_F(ReviewLogTest, MakesItsFolderAndRefusesWhatIsNoLogOfItsOwnUntouched) {
    writer("deep/er/progress.sqlite3").store().add(review(at(0), "A"));
    EXPECT_EQ(gradesOf(writer("deep/er/progress.sqlite3"), "A"), 1U);

    writeFile("garbage.sqlite3", std::string(4096, 'x'));
    EXPECT_THROW(writer("garbage.sqlite3"), Failure);
    EXPECT_EQ(readFile("garbage.sqlite3"), std::string(4096, 'x'));  // left as it was
    writeFile("plain", "a file");
    EXPECT_THROW(writer("plain/progress.sqlite3"), Failure);
    ASSERT_EQ(::mkfifo("fifo.sqlite3", 0600), 0);
    EXPECT_THROW(writer("fifo.sqlite3"), Failure);  // and does not wait on it
    EXPECT_THROW(writer("deep"), Failure);

    // Another program's database: not taken for a log, neither read nor changed.
    ASSERT_EQ(queried("CREATE TABLE t (x); INSERT INTO t VALUES (1)", "other.db"), "");
    const std::string before = readFile("other.db");
    for (const Access access : {Access::ReadOnly, Access::ReadWrite}) {
        try {
            ReviewLog("other.db", access, kUtc);
            ADD_FAILURE() << "opened";
        } catch (const Failure& refused) {
            EXPECT_NE(std::string(refused.what()).find("is not a corvalin progress log"), std::string::npos)
                << refused.what();
        }
    }
    EXPECT_EQ(readFile("other.db"), before);
    EXPECT_EQ(queried("PRAGMA journal_mode", "other.db"), "delete\n");
}

TEST_F(ReviewLogTest, RefusesTheDatabaseOfANewerProgram) {
    { ReviewLog log = writer(); }
    ASSERT_EQ(std::system("sqlite3 progress.sqlite3 'PRAGMA user_version = 99'"), 0);
    try {
        ReviewLog log = writer();
        FAIL() << "opened";
    } catch (const Failure& problem) {
        EXPECT_NE(std::string(problem.what()).find("newer corvalin"), std::string::npos) << problem.what();
    }
}

// A first log (schema 1, before the mark) is brought up to date by the first program to write
// it: its cards known by their verses, their schedules kept from their grades.
TEST_F(ReviewLogTest, BringsAFirstLogUpToDate) {
    const std::string v1 =
        "CREATE TABLE cards (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE);"
        "CREATE TABLE reviews (time INTEGER NOT NULL, card INTEGER NOT NULL REFERENCES cards (id), pack TEXT "
        "NOT NULL,"
        " grade INTEGER NOT NULL, rating INTEGER, direction INTEGER NOT NULL, mode TEXT NOT NULL);"
        "CREATE INDEX reviews_by_card ON reviews (card, time, grade, rating);"
        "INSERT INTO cards VALUES (1, \"Ps 119:11\nThy word\"), (2, \"Psalm 119:11\nThy word have I hid\"), "
        "(3, \"Memo\nPray\");"
        "INSERT INTO reviews VALUES (" +
        std::to_string(at(0).time_since_epoch().count()) + ", 1, \"P\", 1, 3, 1, \"drill\"), (" +
        std::to_string(at(2).time_since_epoch().count()) + ", 2, \"P\", 1, 3, 1, \"drill\"), (" +
        std::to_string(at(2).time_since_epoch().count()) +
        ", 3, \"P\", 2, 1, 1, \"drill\");"
        "PRAGMA user_version = 1;";
    ASSERT_EQ(queried(v1), "");
    // Read as it is, in memory, by a reader: nothing written.
    const std::string before = readFile("progress.sqlite3");
    EXPECT_TRUE(standingOf(ReviewLog("progress.sqlite3", Access::ReadOnly, kUtc), "Memo\nPray").state);
    EXPECT_EQ(readFile("progress.sqlite3"), before);

    const VerseNamer namer = [](std::string_view reference) -> std::optional<std::string> {
        return reference.ends_with("119:11") ? std::optional<std::string>("Ps.119.11") : std::nullopt;
    };
    const ReviewLog log("progress.sqlite3", Access::ReadWrite, kUtc, CardNamer(namer));
    EXPECT_EQ(queried("SELECT key FROM cards ORDER BY key"), "text:Memo\nPray\nverses:Ps.119.11\n");
    // The two texts of one verse are one card with the grades of both.
    const CardStanding verse = standingOf(log, "Ps 119:11\nThy word");
    ASSERT_TRUE(verse.state);
    EXPECT_EQ(verse.state->reviews, 2);
    EXPECT_EQ(queried("PRAGMA application_id"), std::to_string(0x4352564C) + "\n");
    // Every grade it held was given on this machine, and goes into its journal with a uid of its.
    ReviewLog written("progress.sqlite3", Access::ReadWrite, kUtc);
    written.store().giveUidsToOldGrades("here");
    const OwnEntries own = written.reader().ownEntriesAfter(0, 10);
    EXPECT_EQ(own.through, 3);
    ASSERT_EQ(own.entries.size(), 3U);
    EXPECT_EQ(std::get<Review>(own.entries[0]).uid, "here:1");
    EXPECT_EQ(std::get<Review>(own.entries[2]).card.key, "text:Memo\nPray");
}

// Each card keeps its recent days in one row for a reader of many cards; the days it tells are
// those of the table of days, from any day on, and a log of schema 3, without them, is read as
// it is and brought up to date by a writer.
TEST_F(ReviewLogTest, KeepsEachCardsRecentDaysInOneRowAsTheTableOfDaysTellsThem) {
    {
        ReviewLog log = writer();
        for (const int day : {0, 1, 1, 5, 40, 41}) log.store().add(review(at(day), "A", Rating::Good));
        log.store().add(review(at(41, 1), "A", Rating::Again));
        log.store().add(review(at(3), "B", std::nullopt));  // graded, never rated
    }
    const std::string keptBytes = queried("SELECT hex(tallies) FROM recent_days ORDER BY card");
    EXPECT_EQ(std::count(keptBytes.begin(), keptBytes.end(), '\n'), 2) << keptBytes;
    const std::vector<ReviewDay> sinces = {dayOf(at(0)), dayOf(at(12)), dayOf(at(13)), dayOf(at(41))};
    const auto daysRead = [&](const ReviewLog& log) {
        std::string text;
        for (const ReviewDay since : sinces) {
            for (const char* name : {"A", "B"}) text += textOf(standingOf(log, name, since)) + "\n";
        }
        return text;
    };
    const std::string kept = daysRead(ReviewLog("progress.sqlite3", Access::ReadOnly, kUtc));
    EXPECT_NE(kept.find("[" + std::to_string(dayOf(at(41))) + ": 2 2 1]"), std::string::npos) << kept;
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '['), 6 + 2 + 2 + 1);

    // Bytes that are no tallies are passed over for the table.
    ASSERT_EQ(queried("UPDATE recent_days SET tallies = zeroblob(2) WHERE card = 1"), "");
    EXPECT_EQ(daysRead(ReviewLog("progress.sqlite3", Access::ReadOnly, kUtc)), kept);

    ASSERT_EQ(
        queried(
            "DROP TABLE recent_days; DROP TABLE machines; ALTER TABLE card_states DROP COLUMN first_rated;"
            " PRAGMA user_version = 3"),
        "");
    EXPECT_EQ(daysRead(ReviewLog("progress.sqlite3", Access::ReadOnly, kUtc)), kept);
    EXPECT_EQ(daysRead(writer()), kept);
    EXPECT_EQ(queried("SELECT hex(tallies) FROM recent_days ORDER BY card"), keptBytes);
}

// A reader of as many cards as the log holds reads them in one pass, and finds what it would find
// looking for each: a name asked twice, a name the log has not seen, a respelled reference.
TEST_F(ReviewLogTest, ReadsManyCardsInOnePassAsItWouldLookForEach) {
    const VerseNamer namer = [](std::string_view reference) -> std::optional<std::string> {
        return reference.ends_with("119:11") ? std::optional<std::string>("Ps.119.11") : std::nullopt;
    };
    {
        ReviewLog log("progress.sqlite3", Access::ReadWrite, kUtc, CardNamer(namer));
        for (const char* name : {"B\nb", "Ps 119:11\nThy word", "A\na", "D\nd", "C\nc"}) {
            log.store().add({{},
                             identityOfName(name, namer),
                             at(0),
                             Grade::Known,
                             Rating::Good,
                             DrillDirection::ReferenceToVerse,
                             ReviewMode::Drill,
                             "P"});
        }
        log.store().add(review(at(2), "C\nc", Rating::Again));
        log.store().add(review(at(3), "A\na", std::nullopt));
    }
    const ReviewLog log("progress.sqlite3", Access::ReadOnly, kUtc);
    const std::vector<std::string> names = {"C\nc", "A\na", "never\ngraded", "A\na", "Psalm 119:11\nother",
                                            "B\nb", "D\nd"};
    for (const std::optional<ReviewDay> since : {std::optional<ReviewDay>(), std::optional(dayOf(at(1)))}) {
        const std::vector<KnownCard> all = log.reader().standings(names, since, CardNamer(namer));
        ASSERT_EQ(all.size(), names.size());
        for (std::size_t n = 0; n < names.size(); ++n) {
            const KnownCard one =
                log.reader().standings(std::span(&names[n], 1), since, CardNamer(namer)).front();
            EXPECT_EQ(all[n].key, one.key) << names[n];
            EXPECT_EQ(textOf(all[n].standing), textOf(one.standing)) << names[n];
        }
        EXPECT_TRUE(all[4].standing.state) << "found by its verses";
        EXPECT_FALSE(all[2].standing.state);
        EXPECT_EQ(textOf(all[1].standing), textOf(all[3].standing));
    }
}

// A log that may only be read is read: due and stats write nothing.
TEST_F(ReviewLogTest, ALogThatMayOnlyBeReadIsRead) {
    writer().store().add(review(at(0), "A"));
    ASSERT_EQ(::chmod("progress.sqlite3", 0444), 0);
    std::filesystem::permissions(folder_, std::filesystem::perms::all);
    testing::expectInChild([] {
        testing::becomeOrdinaryUser();
        EXPECT_TRUE(standingOf(ReviewLog("progress.sqlite3", Access::ReadOnly, kUtc), "A").state);
        EXPECT_THROW(writer().store().add(review(at(1), "A")), Failure);
    });
}

// Schedules kept under other settings are made again: in memory by a reader, in the log by a
// writer.
TEST_F(ReviewLogTest, OtherSettingsScheduleTheLogAfresh) {
    writer().store().add(review(at(0), "A"));
    const SchedulingSettings other{0, 0.97};
    const ReviewDay due = standingOf(writer(), "A").state->due;
    const ReviewLog reader("progress.sqlite3", Access::ReadOnly, other);
    const ReviewDay sooner = standingOf(reader, "A").state->due;
    EXPECT_LT(sooner, due);
    EXPECT_TRUE(standingOf(reader, "A", std::nullopt).days.empty());  // replayed, without its days
    EXPECT_EQ(standingOf(writer(), "A").state->due, due);             // the reader wrote nothing
    EXPECT_EQ(standingOf(writer("progress.sqlite3", other), "A").state->due, sooner);
}

// Rows that cannot be grades (changed by hand, say) are left out and counted; none crashes a
// reader.
TEST_F(ReviewLogTest, RowsThatCannotBeGradesAreLeftOutAndCounted) {
    {
        ReviewLog log = writer();
        log.store().add(review(at(0), "A"));
        log.store().add(review(at(1), "A"));
        log.store().add(review(at(2), "B"));
    }
    ASSERT_EQ(
        queried(
            "UPDATE reviews SET rating = 1000 WHERE rowid = 2; UPDATE reviews SET time = 9223372036854775000"
            " WHERE rowid = 3; DELETE FROM meta WHERE name = \"schedule\""),
        "");
    const ReviewLog log("progress.sqlite3", Access::ReadOnly, kUtc);
    const CardStanding a = standingOf(log, "A");
    ASSERT_TRUE(a.state);
    EXPECT_EQ(a.state->reviews, 1);
    EXPECT_FALSE(standingOf(log, "B").state);
    EXPECT_EQ(log.unreadableRows(), 2);
}

// Every rated grade, one at a time as a backup and the optimiser read them, each with the log's
// number for its card, which names and verses find.
TEST_F(ReviewLogTest, GivesEveryRatedGradeInTheOrderGivenWithTheNumberOfItsCard) {
    {
        ReviewLog log = writer();
        log.store().add(review(at(2), "B\nverse", Rating::Hard));
        log.store().add(review(at(0), "A\nverse", Rating::Good));
        log.store().add(review(at(0, 1), "A\nverse", std::nullopt));
        log.store().add(review(at(3), "A\nverse", Rating::Again));
        log.store().add(Review{"m:1",
                               {"A 2\nverse", card("A\nverse").key},
                               at(4),
                               Grade::Known,
                               Rating::Easy,
                               DrillDirection::ReferenceToVerse,
                               ReviewMode::Drill,
                               "/packs/X.PAK"});
    }
    ASSERT_EQ(queried("UPDATE reviews SET rating = 7 WHERE rowid = 4"), "");
    const ReviewLog log("progress.sqlite3", Access::ReadOnly, kUtc);
    std::vector<std::tuple<std::int64_t, sys_seconds, Rating, std::string>> seen;
    log.reader().forEachRatedGrade([&](std::int64_t card, const Review& grade) {
        seen.emplace_back(card, grade.time, *grade.rating, grade.pack);
        return true;
    });
    const std::int64_t a = std::get<0>(seen.at(1));
    const std::int64_t b = std::get<0>(seen.at(0));
    EXPECT_NE(a, b);
    EXPECT_EQ(seen, (std::vector<std::tuple<std::int64_t, sys_seconds, Rating, std::string>>{
                        {b, at(2), Rating::Hard, "/packs/JOHN.PAK"},
                        {a, at(0), Rating::Good, "/packs/JOHN.PAK"},
                        {a, at(4), Rating::Easy, "/packs/X.PAK"}}));
    EXPECT_EQ(log.unreadableRows(), 1);  // the rating made 7
    EXPECT_EQ(log.reader().cardNames(),
              (std::map<std::int64_t, std::string>{{a, "A\nverse"}, {b, "B\nverse"}}));
    EXPECT_EQ(log.reader().cardsNamed(std::vector<std::string>{"A\nverse", "C\nverse"}, CardNamer()),
              std::set<std::int64_t>{a});

    int visited = 0;
    log.reader().forEachRatedGrade([&](std::int64_t, const Review&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
}

WeightsFit fitWith(double firstGoodStability) {
    WeightsFit fit;
    fit.weights = kFsrs6DefaultWeights;
    fit.weights[2] = firstGoodStability;
    fit.time = at(5, 3);
    fit.cards = 2;
    fit.reviews = 30;
    fit.defaults = {0.35, 0.06};
    fit.fitted = {0.31, 0.04};
    return fit;
}

// Weights fitted to the user's reviews are kept with the schedules made under them, and from
// then on are the scheduling of every run that asks the log.
TEST_F(ReviewLogTest, KeepsFittedWeightsWithEveryScheduleMadeAfreshUnderThem) {
    ReviewLog log = writer();
    log.store().add(review(at(0), "A"));
    EXPECT_FALSE(log.meta().keptFit());
    EXPECT_EQ(log.scheduling().fingerprint(), kUtcDays.fingerprint());

    const WeightsFit fit = fitWith(20.0);
    log.keepFit(fit);
    // A first Good review: its stability is the weight of Good's first stability.
    EXPECT_DOUBLE_EQ(standingOf(log, "A").state->stability, 20.0);
    const std::optional<WeightsFit> kept =
        ReviewLog("progress.sqlite3", Access::ReadOnly, kUtc).meta().keptFit();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->weights, fit.weights);
    EXPECT_EQ(kept->time, fit.time);
    EXPECT_EQ(kept->reviews, 30U);
    EXPECT_EQ(kept->fitted.logLoss, 0.31);
    EXPECT_EQ(kept->defaults.rmseBins, 0.06);

    const auto weightsRead = [] {
        return ReviewLog("progress.sqlite3", Access::ReadOnly, kUtc)
            .scheduling()
            .scheduler.parameters()
            .weights;
    };
    EXPECT_EQ(weightsRead(), fit.weights);
    const Scheduling used(kUtc, fit.weights);
    EXPECT_EQ(queried("SELECT value FROM meta WHERE name = \"schedule\""), used.fingerprint() + "\n");
    // A writer under them finds nothing to do: the states are theirs.
    const std::string states = queried("SELECT * FROM card_states");
    writer().store().add(review(at(1), "B"));
    EXPECT_EQ(queried("SELECT * FROM card_states WHERE card = 1"), states);

    // Weights out of their bounds are held within them; a text that is no 21 numbers is none.
    ASSERT_EQ(queried("UPDATE meta SET value = replace(value, \"20,\", \"1000,\") WHERE name = \"weights\""),
              "");
    EXPECT_EQ(weightsRead()[2], 100.0);
    ASSERT_EQ(queried("UPDATE meta SET value = \"0.2,1.3,nan\" WHERE name = \"weights\""), "");
    EXPECT_FALSE(ReviewLog("progress.sqlite3", Access::ReadOnly, kUtc).meta().keptFit());
    EXPECT_EQ(weightsRead(), kFsrs6DefaultWeights);
}

// A program that opened the log before another changed its scheduling (weights fitted meanwhile)
// takes the change up before it writes, and does not undo it: no state is of two schedulings.
TEST_F(ReviewLogTest, AWriterFindingTheSchedulingChangedByAnotherTakesItUp) {
    ReviewLog drill = writer();
    drill.store().add(review(at(0), "A"));
    writer().keepFit(fitWith(20.0));
    drill.store().add(review(at(1), "B"));
    const Scheduling fitted(kUtc, fitWith(20.0).weights);
    EXPECT_EQ(queried("SELECT value FROM meta WHERE name = \"schedule\""), fitted.fingerprint() + "\n");
    EXPECT_EQ(drill.scheduling().fingerprint(), fitted.fingerprint());
    EXPECT_DOUBLE_EQ(standingOf(drill, "A").state->stability, 20.0);
    EXPECT_DOUBLE_EQ(standingOf(drill, "B").state->stability, 20.0);
}

// Two programs asked for different retentions: the settings asked last are put in force once,
// when that program opens the log, and each grade after it is written under them by both,
// rather than the whole log scheduled afresh at each grade by whichever writes it.
TEST_F(ReviewLogTest, TwoWritersAskingForOtherRetentionsScheduleTheLogAfreshOnceNotAtEachGrade) {
    const SchedulingSettings lower{0, 0.8};
    ReviewLog usual = writer();
    usual.store().add(review(at(0), "A"));
    const std::string before = queried("SELECT due_day FROM card_states");
    ReviewLog other = writer("progress.sqlite3", lower);  // the one scheduling afresh
    const std::string rescheduled = queried("SELECT due_day FROM card_states");
    EXPECT_NE(rescheduled, before);
    const std::string inForce = Scheduling(lower, kFsrs6DefaultWeights).fingerprint() + "\n";
    for (int day = 1; day <= 3; ++day) {
        usual.store().add(review(at(day), "B" + std::to_string(day)));
        other.store().add(review(at(day, 1), "C" + std::to_string(day)));
        EXPECT_EQ(queried("SELECT value FROM meta WHERE name = \"schedule\""), inForce) << day;
    }
    EXPECT_EQ(usual.scheduling().settings(), lower) << "taken up";
    EXPECT_EQ(queried("SELECT due_day FROM card_states WHERE card = 1"), rescheduled);
}

// Two programs drilling at once, each committing a grade at a time, lose none.
TEST_F(ReviewLogTest, TwoProgramsWritingAtOnceBothKeepEveryGrade) {
    constexpr int kEach = 150;
    std::vector<pid_t> children;
    for (const std::string name : {"first", "second"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                ReviewLog log = writer();
                for (int n = 0; n < kEach; ++n) log.store().add(review(at(n), name));
            } catch (const std::exception& problem) {
                std::fprintf(stderr, "%s\n", problem.what());
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(gradesOf(writer(), "first"), kEach);
    EXPECT_EQ(gradesOf(writer(), "second"), kEach);
}

}  // namespace
}  // namespace corvalin

namespace corvalin {
namespace {

// Entries of another machine's journal taken in, as a sync takes them: how many changed the log.
int takeIn(ReviewLog& log, const std::vector<LogEntry>& entries) {
    int taken = 0;
    log.inTransaction([&] {
        GradeIntake intake(log.store());
        for (const LogEntry& entry : entries) intake.take(entry);
        taken = intake.finish();
    });
    return taken;
}

std::vector<std::string> uidsOf(const OwnEntries& own) {
    std::vector<std::string> uids;
    for (const LogEntry& entry : own.entries) {
        if (const auto* grade = std::get_if<Review>(&entry)) {
            uids.push_back(grade->uid);
        } else {
            uids.push_back("taken back " + std::get<Withdrawal>(entry).uid);
        }
    }
    return uids;
}

// Grades another machine gave are taken in once, and a grade taken back never comes back; their
// cards are scheduled from all their grades in the order of their times, so two logs that got
// the same grades in other orders agree.
TEST_F(ReviewLogTest, TakesInOtherMachinesGradesOnceAndSchedulesThemInTheOrderOfTheirTimes) {
    const std::vector<LogEntry> fromThere{
        review(at(0), "A", Rating::Good, "there:1"), review(at(2), "A", Rating::Again, "there:2"),
        review(at(5), "A", Rating::Good, "there:3"), review(at(1), "B", Rating::Good, "there:4")};
    const Review fromHere = review(at(1), "A", Rating::Good, "here:1");
    ReviewLog here = writer("here.sqlite3");
    here.store().add(fromHere);
    EXPECT_EQ(takeIn(here, fromThere), 4);
    EXPECT_EQ(takeIn(here, fromThere), 0);

    ReviewLog there = writer("there.sqlite3");
    for (const LogEntry& entry : fromThere) there.store().add(std::get<Review>(entry));
    takeIn(there, {fromHere});

    const std::vector<DayReview> inTime{{dayOf(at(0)), Rating::Good},
                                        {dayOf(at(1)), Rating::Good},
                                        {dayOf(at(2)), Rating::Again},
                                        {dayOf(at(5)), Rating::Good}};
    EXPECT_DOUBLE_EQ(standingOf(here, "A").state->stability, kUtcDays.scheduler.replay(inTime)->stability);
    for (const std::string name : {"A", "B"}) {
        EXPECT_EQ(textOf(standingOf(here, name)), textOf(standingOf(there, name))) << name;
    }

    EXPECT_EQ(takeIn(here, {Withdrawal{"there:2"}}), 1);
    EXPECT_EQ(takeIn(here, fromThere), 0);
    EXPECT_EQ(gradesOf(here, "A"), 3U);
    EXPECT_EQ(standingOf(here, "A").state->lapses, 0);
    // Nor does this machine's own grade come back once taken back.
    EXPECT_TRUE(here.store().withdraw("here:1"));
    here.store().add(fromHere);
    EXPECT_EQ(gradesOf(here, "A"), 2U);
}

// A clock that ran ahead dated a grade days ahead: the grade given after it, on the real day,
// still schedules the card from that day, however its grades are replayed.
TEST_F(ReviewLogTest, AGradeDatedAheadByAClockHidesNoCardWhenItsGradesAreReplayed) {
    const std::vector<LogEntry> given{review(at(30), "A", Rating::Good, "m:1"),
                                      review(at(1), "A", Rating::Again, "m:2")};
    ReviewLog log = writer();
    for (const LogEntry& entry : given) log.store().add(std::get<Review>(entry));
    EXPECT_EQ(standingOf(log, "A").state->due, dayOf(at(1)));
    log.store().add(review(at(1, 2), "A", Rating::Good, "m:3"));
    ASSERT_TRUE(log.store().withdraw("m:3"));
    EXPECT_EQ(standingOf(log, "A").state->due, dayOf(at(1)));

    ReviewLog other = writer("other.sqlite3");
    takeIn(other, given);
    EXPECT_EQ(textOf(standingOf(other, "A")), textOf(standingOf(log, "A")));
}

// What this machine gave, for its journal: its grades and the grades it took back, in the order
// given, not what it took in; a grade without uid gets one of the machine's.
TEST_F(ReviewLogTest, ListsTheEntriesGivenOnThisMachineInTheOrderGiven) {
    ReviewLog log = writer();
    log.store().add(review(at(0), "A", Rating::Good, "m:10"));
    log.store().add(review(at(1), "A"));
    takeIn(log, {review(at(2), "B", Rating::Good, "other:1")});
    log.store().add(review(at(3), "C", Rating::Good, "m:20"));
    log.store().withdraw("m:20");
    // In the row the grade taken back had: listed where that grade was, and again after.
    log.store().add(review(at(4), "C", Rating::Good, "m:30"));
    EXPECT_EQ(log.reader().lastOwnEntry(), 5);
    log.store().giveUidsToOldGrades("m");
    const OwnEntries first = log.reader().ownEntriesAfter(0, 2);
    EXPECT_EQ(first.through, 2);
    EXPECT_EQ(uidsOf(first), (std::vector<std::string>{"m:10", "m:2"}));
    const OwnEntries rest = log.reader().ownEntriesAfter(first.through, 10);
    EXPECT_EQ(rest.through, 5);
    EXPECT_EQ(uidsOf(rest), (std::vector<std::string>{"m:30", "taken back m:20", "m:30"}));
    EXPECT_EQ(uidsOf(log.reader().ownEntriesAfter(rest.through, 10)), std::vector<std::string>{});

    const std::vector<MachineGrades> machines = log.reader().machines("m");
    ASSERT_EQ(machines.size(), 2U);
    EXPECT_EQ(machines[0].machine, "m");
    EXPECT_EQ(machines[0].grades, 3);
    EXPECT_EQ(machines[0].latest, at(4));
    EXPECT_EQ(machines[1].machine, "other");
    EXPECT_EQ(machines[1].grades, 1);
}

}  // namespace
}  // namespace corvalin
