// `due` and `stats` on a real review log, written here as a drill would write it.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>

#include "packs/scripture_card.h"
#include "progress/log/card_identity.h"
#include "progress/log/review_log.h"
#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

using std::chrono::days;

class ProgressCommands : public testing::Test {
protected:
    void SetUp() override {
        const std::string a = cardRecord("Rom 3:23", {"For all have sinned"});
        writeFile(folder_ / "TWO.PAK", a + cardRecord("Rom 6:23", {"For the wages of sin"}));
        const ScriptureCard card = ScriptureCard::fromRecord(a);
        const CardIdentity key = CardNamer().identityOf(card.reference, card.lineFields);
        const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        ReviewLog log(database(), ReviewLog::Access::ReadWrite, SchedulingSettings{});
        // Known ten days ago, missed three days ago: learning, and due again at once.
        log.store().add(Review{"t:1", key, now - days(10), Grade::Known, Rating::Good,
                               DrillDirection::ReferenceToVerse, ReviewMode::Drill, "TWO.PAK"});
        log.store().add(Review{"t:2", key, now - days(3), Grade::NeedsStudy, Rating::Again,
                               DrillDirection::ReferenceToVerse, ReviewMode::Drill, "TWO.PAK"});
    }
    std::filesystem::path database() const { return folder_ / "progress.sqlite3"; }
    ProgramRun run(std::vector<std::string> arguments, const std::string& locale = "C.UTF-8") {
        return runCorvalin(arguments, {.folder = folder_.path(),
                                       .environment = {"CORVALIN_PROGRESS=" + database().string(),
                                                       "CORVALIN_PACKS=" + folder_.path().string(),
                                                       "LC_ALL=" + locale, "TZ=UTC"}});
    }

    ScratchFolder folder_;
};

TEST_F(ProgressCommands, DueCountsTheCardsDueNowAndTheNewOnesOfThePacksNamedOrOfThePackFolder) {
    writeFile(folder_ / "EMPTY.PAK", "");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"due", "TWO.PAK"}, std::vector<std::string>{"due"}}) {
        const ProgramRun due = run(arguments);
        EXPECT_EQ(due.status, 0) << due.err;
        EXPECT_NE(due.out.find("TWO.PAK: 1 due now, 1 new; none due later\n"), std::string::npos) << due.out;
    }
    const ProgramRun both = run({"due"});
    EXPECT_NE(both.out.find("EMPTY.PAK: 0 due now, 0 new; none due later\n"), std::string::npos);
    EXPECT_NE(both.out.find("In all: 1 due now, 1 new in 2 packs; none due later\n"), std::string::npos)
        << both.out;
    // A card in two packs is asked once, and counted once.
    const ProgramRun twice = run({"due", "TWO.PAK", "TWO.PAK"});
    EXPECT_NE(twice.out.find("In all: 1 due now, 1 new in 2 packs; none due later\n"), std::string::npos)
        << twice.out;
}

// For a reminder at login: no output, and the status says whether anything waits today.
TEST_F(ProgressCommands, DueQuietlyTellsByItsStatusWhetherAnythingWaits) {
    const ProgramRun waiting = run({"due", "--quiet", "TWO.PAK"});
    EXPECT_EQ(waiting.status, 0);
    EXPECT_EQ(waiting.out, "");
    writeFile(folder_ / "EMPTY.PAK", "");
    const ProgramRun nothing = run({"due", "--quiet", "EMPTY.PAK"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.out, "");
}

TEST_F(ProgressCommands, DueListsEveryCardWithWhatTheLogKnowsOfIt) {
    const ProgramRun listed = run({"due", "TWO.PAK", "--cards", "--format", "tsv"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    std::istringstream lines(listed.out);
    std::string header, learning, fresh;
    std::getline(lines, header);
    std::getline(lines, learning);
    std::getline(lines, fresh);
    EXPECT_EQ(
        header,
        "reference\tpack\tstate\tstability\tdifficulty\tretrievability\tlast_review\tdue\treviews\tlapses");
    // Known ten days ago, forgotten three days ago: due at the start of that day.
    EXPECT_TRUE(std::regex_match(
        learning, std::regex("Rom 3:23\tTWO\\.PAK\tlearning\t[0-9]+\\.[0-9]{4}\t[0-9]+\\.[0-9]{4}"
                             "\t0\\.[0-9]{4}\t[0-9-]{10}T[0-9:]{8}\\+00:00\t[0-9-]{10}T04:00:00\\+00:00"
                             "\t2\t1")))
        << learning;
    EXPECT_EQ(fresh, "Rom 6:23\tTWO.PAK\tnew\t\t\t\t\t\t0\t0");
    const ProgramRun text = run({"due", "TWO.PAK", "--cards"});
    EXPECT_NE(text.out.find("  Rom 6:23         new\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("; due now; 2 reviews, 1 lapse\n"), std::string::npos) << text.out;
}

TEST_F(ProgressCommands, StatsForScriptsGiveEveryCountAndEachDay) {
    const ProgramRun stats = run({"stats", "TWO.PAK", "--format", "tsv"});
    EXPECT_EQ(stats.status, 0) << stats.err;
    const std::string days30 = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,1,0,0,0";
    EXPECT_EQ(stats.out,
              "pack\tcards\tnew\tlearning\tknown\tdue_today\tretention_30d\treviews_30d\treviews_per_"
              "day\tdue_per_day\tweights\n"
              "TWO.PAK\t2\t1\t1\t0\t1\t0%\t1\t" +
                  days30 + "\t1,0,0,0,0,0,0,0,0,0,0,0,0,0\tdefault\n");
}

TEST_F(ProgressCommands, StatsDrawBlocksInUtf8AndPlainCharactersElse) {
    const ProgramRun utf8 = run({"stats", "TWO.PAK"});
    EXPECT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_NE(utf8.out.find("2 cards: 1 new, 1 learning, 0 known; 1 due today"), std::string::npos)
        << utf8.out;
    EXPECT_NE(utf8.out.find("|                   █      █   | 2 in all"), std::string::npos) << utf8.out;
    const ProgramRun ascii = run({"stats", "TWO.PAK"}, "C");
    EXPECT_NE(ascii.out.find("|                   @      @   | 2 in all"), std::string::npos) << ascii.out;
    EXPECT_NE(ascii.out.find("|@             | 1 in all"), std::string::npos) << ascii.out;
}

TEST_F(ProgressCommands, APackThatCannotBeReadIsReportedAndTheRestGoOn) {
    const ProgramRun due = run({"due", "MISSING.PAK", "TWO.PAK"});
    EXPECT_EQ(due.status, 1);
    EXPECT_NE(due.err.find("MISSING.PAK"), std::string::npos) << due.err;
    EXPECT_NE(due.out.find("TWO.PAK: 1 due now"), std::string::npos) << due.out;
}

// A run killed as it first wrote the log leaves an empty file: every reader takes it as a new log,
// and leaves it as it is.
TEST_F(ProgressCommands, AnEmptyFileIsReadAsANewLog) {
    for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(database().string() + end);
    writeFile(database(), "");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string says;  // on standard output, or on standard error when nothing is written there
    } cases[] = {
        {{"due", "TWO.PAK"}, 0, "TWO.PAK: 0 due now, 2 new; none due later\n"},
        {{"due", "--quiet", "TWO.PAK"}, 0, ""},
        {{"due", "--cards", "TWO.PAK"}, 0, "  Rom 3:23         new\n"},
        {{"stats", "TWO.PAK"}, 0, "  2 cards: 2 new, 0 learning, 0 known; 0 due today\n"},
        {{"reviews"}, 0, "card\ttime\trating\treference\tpack\n"},
        {{"optimize", "--dry-run"}, 1, "Too few reviews to fit: 0 come a day or more after"},
    };
    for (const auto& c : cases) {
        const ProgramRun ran = run(c.arguments);
        EXPECT_EQ(ran.status, c.status) << c.arguments.front() << ": " << ran.err;
        EXPECT_NE((ran.out.empty() ? ran.err : ran.out).find(c.says), std::string::npos)
            << c.arguments.front() << ": " << ran.out << ran.err;
        EXPECT_EQ(ran.err.find("no such table"), std::string::npos) << ran.err;
        EXPECT_EQ(std::filesystem::file_size(database()), 0U) << c.arguments.front();
    }
}

}  // namespace
}  // namespace corvalin
