// The review log on real SQLite files in a fresh folder.

#include "progress/review_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/failure.h"
#include "support/pack_folder.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using ReviewLogTest = testing::PackFolderTest;
using std::chrono::sys_seconds;

sys_seconds at(std::int64_t time) { return sys_seconds(std::chrono::seconds(time)); }

Review review(std::int64_t time, const std::string& card, std::optional<Rating> rating = Rating::Good) {
    return {card,
            at(time),
            Grade::Known,
            rating,
            DrillDirection::ReferenceToVerse,
            ReviewMode::Drill,
            "/packs/JOHN.PAK"};
}

// What the sqlite3 program prints for a query of the log.
std::string queried(const std::string& sql) {
    const std::string command = "sqlite3 -separator '|' progress.sqlite3 '" + sql + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string text;
    for (int c; pipe != nullptr && (c = std::fgetc(pipe.get())) != EOF;) text += static_cast<char>(c);
    return text;
}

std::size_t gradesOf(const ReviewLog& log, const std::string& card) {
    const std::vector<CardHistory> found = log.histories({card});
    return found.empty() ? 0 : found.front().grades.size();
}

TEST_F(ReviewLogTest, KeepsEveryGradeAcrossOpensWithEachCardTextOnce) {
    {
        ReviewLog log("progress.sqlite3");
        log.add(review(200, "B\nverse"));
        log.add({"A\nverse", at(100), Grade::NeedsStudy, Rating::Again, DrillDirection::VerseToReference,
                 ReviewMode::Retest, "/packs/X.PAK"});
        log.add({"A\nverse", at(300), Grade::InstantReview, std::nullopt, DrillDirection::VerseToReference,
                 ReviewMode::Retest, "/packs/X.PAK"});
    }
    const std::vector<CardHistory> found =
        ReviewLog("progress.sqlite3").histories({"A\nverse", "B\nverse", "C"});
    ASSERT_EQ(found.size(), 2U);  // C was never graded
    EXPECT_EQ(found[0].card, "A\nverse");
    ASSERT_EQ(found[0].grades.size(), 2U);
    EXPECT_EQ(found[0].grades[0].time, at(100));
    EXPECT_EQ(found[0].grades[0].grade, Grade::NeedsStudy);
    // Read back as it was written.
    EXPECT_EQ(found[0].grades[1].direction, DrillDirection::VerseToReference);
    EXPECT_EQ(found[0].grades[1].mode, ReviewMode::Retest);
    EXPECT_EQ(found[0].grades[1].pack, "/packs/X.PAK");
    EXPECT_EQ(found[0].grades[0].rating, Rating::Again);
    EXPECT_EQ(found[0].grades[1].rating, std::nullopt);
    EXPECT_EQ(found[1].grades.at(0).rating, Rating::Good);

    EXPECT_EQ(queried("SELECT count(*) FROM cards"), "2\n");
    EXPECT_EQ(queried("SELECT time, pack, grade, rating, direction, mode FROM reviews ORDER BY time"),
              "100|/packs/X.PAK|2|1|2|retest\n"
              "200|/packs/JOHN.PAK|1|3|1|drill\n"
              "300|/packs/X.PAK|3||2|retest\n");
    EXPECT_EQ(queried("PRAGMA journal_mode"), "wal\n");
    EXPECT_EQ(queried("PRAGMA user_version"), std::to_string(ReviewLog::schemaVersion()) + "\n");
}

TEST_F(ReviewLogTest, MakesItsFolderAndRefusesWhatIsNoDatabase) {
    ReviewLog("deep/er/progress.sqlite3").add(review(1, "A"));
    EXPECT_EQ(gradesOf(ReviewLog("deep/er/progress.sqlite3"), "A"), 1U);

    writeFile("garbage.sqlite3", std::string(4096, 'x'));
    EXPECT_THROW(ReviewLog("garbage.sqlite3"), Failure);
    EXPECT_EQ(readFile("garbage.sqlite3"), std::string(4096, 'x'));  // left as it was
    writeFile("plain", "a file");
    EXPECT_THROW(ReviewLog("plain/progress.sqlite3"), Failure);
    ASSERT_EQ(::mkfifo("fifo.sqlite3", 0600), 0);
    EXPECT_THROW(ReviewLog("fifo.sqlite3"), Failure);  // and does not wait on it
    EXPECT_THROW(ReviewLog("deep"), Failure);
}

TEST_F(ReviewLogTest, RefusesTheDatabaseOfANewerProgram) {
    { ReviewLog log("progress.sqlite3"); }
    ASSERT_EQ(std::system("sqlite3 progress.sqlite3 'PRAGMA user_version = 99'"), 0);
    try {
        ReviewLog log("progress.sqlite3");
        FAIL() << "opened";
    } catch (const Failure& problem) {
        EXPECT_NE(std::string(problem.what()).find("newer corvalin"), std::string::npos) << problem.what();
    }
}

// Two programs drilling at once, each committing a grade at a time, lose none.
TEST_F(ReviewLogTest, TwoProgramsWritingAtOnceBothKeepEveryGrade) {
    constexpr int kEach = 150;
    std::vector<pid_t> children;
    for (const std::string card : {"first", "second"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                ReviewLog log("progress.sqlite3");
                for (int n = 0; n < kEach; ++n) log.add(review(n, card));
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
    EXPECT_EQ(gradesOf(ReviewLog("progress.sqlite3"), "first"), kEach);
    EXPECT_EQ(gradesOf(ReviewLog("progress.sqlite3"), "second"), kEach);
}

}  // namespace
}  // namespace corvalin
