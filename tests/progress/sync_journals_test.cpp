// Two machines, each with a home of its own (its review log) and a copy of the sync folder, and a
// sync engine played by the test: it copies the journals from one copy to the other, late,
// half written, out of order, as an engine would.

#include "progress/sync/sync_journals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "progress/keeper/progress_keeper.h"
#include "progress/sync/journal_reading.h"
#include "progress/sync/synced_grades.h"
#include "standing_text.h"
#include "support/pack_folder.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

// Days counted in UTC from midnight, so that the test's days are plain dates.
const SchedulingSettings kUtcDays{0, kDefaultDesiredRetention};
const sys_seconds kMorning = sys_days(std::chrono::year(2026) / 3 / 2) + hours(9);
const std::vector<std::string> kCards{"John 3:16\nFor God so loved", "Rom 6:23\nFor the wages",
                                      "Ps 23:1\nThe LORD is my shepherd", "1 John 1:9\nIf we confess"};

// The first answer of a drill to a card of kCards: 1 known, 2 missed.
CardAnswer give(ProgressKeeper& progress, int card, int grade = 1) {
    ReviewSession drill;
    return progress.answer({identityOfName(kCards[static_cast<std::size_t>(card)], {}),
                            DrillDirection::ReferenceToVerse, ReviewMode::Drill, "/packs/FOUR.PAK"},
                           Response{static_cast<Grade>(grade), std::nullopt}, drill);
}

// A drill's grades, card and grade each, given in turn and all written; gives their answers.
std::vector<CardAnswer> drillOn(ProgressKeeper& progress, const std::vector<std::pair<int, int>>& grades) {
    progress.beginDrill();
    std::vector<CardAnswer> answers;
    for (const auto& [card, grade] : grades) answers.push_back(give(progress, card, grade));
    EXPECT_EQ(progress.finish(std::chrono::seconds(10)).entries, 0);
    return answers;
}

std::vector<std::string> uidsOf(const std::vector<CardAnswer>& answers) {
    std::vector<std::string> uids;
    for (const CardAnswer& answer : answers) uids.push_back(answer.review.uid);
    return uids;
}

class Machine {
public:
    Machine(const fs::path& root, std::string name)
        : home_(root / name), sync_(root / (name + "-sync")), name_(std::move(name)) {
        fs::create_directories(home_);
        fs::create_directories(sync_);
    }

    const fs::path& syncFolder() const { return sync_; }
    fs::path database() const { return home_ / "progress.sqlite3"; }
    fs::path journal() const { return sync_ / ("corvalin-" + name_ + ".reviews"); }
    SyncedLog synced() const { return {database(), kUtcDays, {}, name_, sync_}; }
    ProgressKeeper keeper(sys_seconds time) const {
        return ProgressKeeper({database(), kUtcDays, {}, name_, sync_}, [time] { return time; });
    }

    // A drill at `time`, as the full-screen program runs one: what is new is taken in first, and
    // each grade (1 or 2 for a card of kCards) is appended to the journal once in the log.
    // Gives the answers.
    std::vector<CardAnswer> drill(sys_seconds time, const std::vector<std::pair<int, int>>& grades) const {
        ProgressKeeper progress = keeper(time);
        progress.syncGrades();
        return drillOn(progress, grades);
    }
    std::vector<std::string> merge() const { return mergeSyncedGrades(synced()); }

    std::vector<KnownCard> known() const {
        return ReviewLog(database(), ReviewLog::Access::ReadOnly, kUtcDays)
            .reader()
            .standings(kCards, 0, CardNamer());
    }
    std::vector<std::string> standings() const {
        std::vector<std::string> texts;
        for (const KnownCard& card : known()) texts.push_back(textOf(card.standing));
        return texts;
    }
    // The uid of every grade in the log, as often as it is there.
    std::multiset<std::string> uids() const {
        std::vector<CardIdentity> cards;
        for (const std::string& name : kCards) cards.push_back(identityOfName(name, {}));
        std::multiset<std::string> found;
        const ReviewLog log(database(), ReviewLog::Access::ReadOnly, kUtcDays);
        for (const CardHistory& history : log.reader().histories(cards)) {
            for (const Review& grade : history.grades) found.insert(grade.uid);
        }
        return found;
    }

private:
    fs::path home_;
    fs::path sync_;
    std::string name_;
};

// The engine brings a file from one copy of the folder to another as it does: written beside
// it and renamed over it (a new file each time), whole or only its first bytes (caught in the
// middle of a write).
void carry(const fs::path& file, const fs::path& toFolder, std::optional<std::size_t> bytes = std::nullopt) {
    std::string content = readFile(file);
    if (bytes) content.resize(*bytes);
    const fs::path target = toFolder / file.filename();
    const fs::path beside = toFolder / (".syncing." + file.filename().string() + ".tmp");
    writeFile(beside, content);
    fs::rename(beside, target);
}

std::size_t lineCount(const fs::path& file) {
    const std::string text = readFile(file);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class SyncJournals : public testing::PackFolderTest {
protected:
    void SetUp() override {
        PackFolderTest::SetUp();
        laptop_.emplace(folder_, "laptop");
        desktop_.emplace(folder_, "desktop");
    }

    std::optional<Machine> laptop_;
    std::optional<Machine> desktop_;
};

TEST_F(SyncJournals, TwoMachinesThatDrilledTheSameDayAgreeOnceSyncedBothWays) {
    std::set<std::string> given;
    for (const std::string& uid : uidsOf(laptop_->drill(kMorning, {{0, 1}, {1, 1}, {2, 2}})))
        given.insert(uid);
    ASSERT_EQ(lineCount(laptop_->journal()), 3U);

    // Caught in the middle of its third line: the two whole ones are taken in.
    const std::string laptopJournal = readFile(laptop_->journal());
    const std::size_t twoLines = laptopJournal.find('\n', laptopJournal.find('\n') + 1) + 1;
    carry(laptop_->journal(), desktop_->syncFolder(), twoLines + 20);
    const std::vector<CardAnswer> desktopDrill =
        desktop_->drill(kMorning + hours(1), {{0, 2}, {1, 1}, {3, 1}});
    for (const std::string& uid : uidsOf(desktopDrill)) given.insert(uid);
    EXPECT_EQ(desktop_->uids().size(), 5U);

    // A grade taken back on the desktop is taken back on the laptop too.
    {
        ProgressKeeper progress = desktop_->keeper(kMorning + hours(1));
        progress.beginDrill();
        progress.takeBack(desktopDrill[2]);
        EXPECT_EQ(progress.finish(std::chrono::seconds(10)).entries, 0);
        given.erase(desktopDrill[2].review.uid);
    }

    // The whole journal, then an older copy arriving late, then the whole again.
    carry(laptop_->journal(), desktop_->syncFolder());
    EXPECT_EQ(desktop_->merge(), std::vector<std::string>{});
    carry(laptop_->journal(), desktop_->syncFolder(), twoLines);
    EXPECT_EQ(desktop_->merge(), std::vector<std::string>{});
    carry(laptop_->journal(), desktop_->syncFolder());
    EXPECT_EQ(desktop_->merge(), std::vector<std::string>{});
    carry(desktop_->journal(), laptop_->syncFolder());
    for (const std::string& uid : uidsOf(laptop_->drill(kMorning + hours(3), {{0, 1}}))) given.insert(uid);
    carry(laptop_->journal(), desktop_->syncFolder());
    EXPECT_EQ(desktop_->merge(), std::vector<std::string>{});

    const std::multiset<std::string> everyGradeOnce(given.begin(), given.end());
    EXPECT_EQ(laptop_->uids(), everyGradeOnce);
    EXPECT_EQ(desktop_->uids(), everyGradeOnce);
    EXPECT_EQ(laptop_->standings(), desktop_->standings());
    EXPECT_EQ(laptop_->known()[0].standing.state->reviews, 3);
    EXPECT_FALSE(laptop_->known()[3].standing.state);  // taken back
    // Each journal holds its own machine's grades only.
    EXPECT_EQ(lineCount(laptop_->journal()), 4U);
    EXPECT_EQ(lineCount(desktop_->journal()), 4U);
}

// The whole log of a machine goes into its journal the first time it is given a sync folder.
TEST_F(SyncJournals, TheHistoryBeforeTheSyncFolderGoesIntoTheJournalTheFirstTime) {
    {
        ProgressKeeper progress({laptop_->database(), kUtcDays, {}, "laptop"}, [] { return kMorning; });
        drillOn(progress, {{0, 1}});
    }
    EXPECT_FALSE(fs::exists(laptop_->journal()));
    EXPECT_EQ(laptop_->merge(), std::vector<std::string>{});
    carry(laptop_->journal(), desktop_->syncFolder());
    EXPECT_EQ(desktop_->merge(), std::vector<std::string>{});
    EXPECT_EQ(desktop_->uids(), laptop_->uids());
    EXPECT_EQ(desktop_->standings(), laptop_->standings());
}

// A machine's name is kept in its log: each run appends to the same journal.
TEST_F(SyncJournals, AMachineNamedByItsHostKeepsItsNameAndJournalAcrossRuns) {
    const fs::path database = folder_ / "unnamed.sqlite3";
    for (int run = 0; run < 2; ++run) {
        ProgressKeeper progress({database, kUtcDays, {}, "", laptop_->syncFolder()}, [] { return kMorning; });
        progress.syncGrades();
        drillOn(progress, {{0, 1}});
        EXPECT_EQ(mergeSyncedGrades(SyncedLog{database, kUtcDays, {}, "", laptop_->syncFolder()}),
                  std::vector<std::string>{});
    }
    const std::vector<std::string> journals = journalsIn(laptop_->syncFolder());
    ASSERT_EQ(journals.size(), 1U);
    const std::string kept =
        ReviewLog(database, ReviewLog::Access::ReadOnly, kUtcDays).meta().keptDeviceName().value();
    EXPECT_EQ(journals[0], "corvalin-" + kept + ".reviews");
    EXPECT_EQ(lineCount(laptop_->syncFolder() / journals[0]), 2U);
}

// A line a killed program left half written: the next run ends it and writes the entries again,
// and the other machine takes every grade once, telling of the one line it cannot read.
class TornJournal : public SyncJournals, public ::testing::WithParamInterface<int> {};

TEST_P(TornJournal, IsEndedAndWrittenOnByTheNextRunAndEveryGradeArrivesOnce) {
    laptop_->drill(kMorning, {{0, 1}, {1, 2}});
    const std::string journal = readFile(laptop_->journal());
    const std::size_t lastLine = journal.rfind('\n', journal.size() - 2) + 1;
    // As if the second append had got this far when the program was killed, its run never
    // marking it written: so far into the line, or so far before its end.
    const auto cut =
        static_cast<std::size_t>(GetParam() >= 0 ? static_cast<long>(lastLine) + GetParam()
                                                 : static_cast<long>(journal.size()) + GetParam());
    writeFile(laptop_->journal(), journal.substr(0, cut));
    ASSERT_EQ(std::system(("sqlite3 " + laptop_->database().string() + " \"UPDATE meta SET value = '1 " +
                           std::to_string(lastLine) + "' WHERE name = 'journal written'\"")
                              .c_str()),
              0);
    carry(laptop_->journal(), desktop_->syncFolder());
    EXPECT_EQ(desktop_->merge(), std::vector<std::string>{});  // the torn line waits for its end

    laptop_->drill(kMorning + hours(1), {{2, 1}});
    carry(laptop_->journal(), desktop_->syncFolder());
    const std::vector<std::string> notices = desktop_->merge();
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_NE(notices[0].find("1 line of the other machines' journals"), std::string::npos) << notices[0];
    EXPECT_EQ(desktop_->uids(), laptop_->uids());
    EXPECT_EQ(desktop_->uids().size(), 3U);
}

// Torn within the uid, within the pack (the last field), and just before the line's end.
INSTANTIATE_TEST_SUITE_P(Places, TornJournal, ::testing::Values(9, -6, -1));

// A program killed while it appends loses nothing: its next run writes what the journal lacks.
TEST_F(SyncJournals, AProgramKilledWhileItAppendsLeavesAJournalTheNextRunCompletes) {
    const pid_t drilling = ::fork();
    ASSERT_GE(drilling, 0);
    if (drilling == 0) {
        ProgressKeeper progress = laptop_->keeper(kMorning);
        progress.beginDrill();
        for (int n = 0; n < 200; ++n) {
            give(progress, n % 4);
        }
        progress.waitUntilWritten(std::chrono::seconds(30));
        ::pause();
    }
    // Killed at some moment of its appends: between them, or within one.
    for (int tries = 0; tries < 2000 && lineCount(laptop_->journal()) < 10; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::kill(drilling, SIGKILL);
    int status = 0;
    ::waitpid(drilling, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    laptop_->drill(kMorning + hours(1), {{0, 1}});
    carry(laptop_->journal(), desktop_->syncFolder());
    const std::vector<std::string> notices = desktop_->merge();
    EXPECT_LE(notices.size(), 1U);  // a line torn by the kill, when it landed within one
    EXPECT_EQ(laptop_->uids().size(), 201U);
    EXPECT_EQ(desktop_->uids(), laptop_->uids());
}

// A journal the engine cut short, or brought back older, is read again from its start on the
// other machine, and written again whole by its own.
TEST_F(SyncJournals, AJournalCutShortIsReadAgainAndWrittenAgainWhole) {
    laptop_->drill(kMorning, {{0, 1}, {1, 1}});
    carry(laptop_->journal(), desktop_->syncFolder());
    EXPECT_EQ(desktop_->merge(), std::vector<std::string>{});
    const std::string journal = readFile(laptop_->journal());
    writeFile(laptop_->journal(), journal.substr(0, journal.find('\n') + 1));

    laptop_->drill(kMorning + hours(1), {{2, 1}});
    EXPECT_EQ(lineCount(laptop_->journal()), 4U);  // the first line, then all three again
    carry(laptop_->journal(), desktop_->syncFolder());
    EXPECT_EQ(desktop_->merge(), std::vector<std::string>{});
    EXPECT_EQ(desktop_->uids(), laptop_->uids());
    EXPECT_EQ(desktop_->standings(), laptop_->standings());
}

// A sync folder out of reach: the log serves alone and says so; nothing is lost, and the journal
// is written once the folder is back.
TEST_F(SyncJournals, AFolderOutOfReachIsToldAndTheJournalCatchesUpWhenItIsBack) {
    fs::remove_all(laptop_->syncFolder());
    const std::vector<std::string> notices = laptop_->merge();
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_EQ(notices[0], "grades are not synced: cannot read " + laptop_->syncFolder().string() +
                              ": No such file or directory");

    ProgressKeeper progress = laptop_->keeper(kMorning);
    progress.syncGrades();
    const std::optional<std::string> told = progress.takeNotice();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->rfind("Grades are not synced: cannot read ", 0), 0U) << *told;
    progress.beginDrill();
    for (const int card : {0, 1}) {
        give(progress, card);
    }
    EXPECT_EQ(progress.waitUntilWritten(std::chrono::seconds(10)), 0);
    EXPECT_EQ(progress.takeNotice(), std::nullopt);  // told once
    EXPECT_EQ(laptop_->uids().size(), 2U);

    fs::create_directories(laptop_->syncFolder());
    give(progress, 2);
    EXPECT_EQ(progress.finish(std::chrono::seconds(10)).entries, 0);
    EXPECT_EQ(lineCount(laptop_->journal()), 3U);

    // A file where the folder should be cannot be read either.
    writeFile(desktop_->syncFolder().string() + "-file", "");
    EXPECT_EQ(
        mergeSyncedGrades(
            SyncedLog{
                desktop_->database(), kUtcDays, {}, "desktop", desktop_->syncFolder().string() + "-file"})
            .at(0)
            .rfind("grades are not synced: cannot read ", 0),
        0U);
    EXPECT_FALSE(fs::exists(desktop_->database()));
}

// A FIFO put where a journal stands is refused, to read or to write, and never waited on.
using JournalFiles = testing::PackFolderTest;
TEST_F(JournalFiles, WhatIsNoFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo("pipe.reviews", 0600), 0);
    const Result<JournalMark> read = readNewLines("pipe.reviews", {}, [](std::string_view) {});
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().kind(), FailureKind::NotAPack);
    EXPECT_NE(std::string(read.failure().what()).find("cannot read"), std::string::npos)
        << read.failure().what();
    const Result<OpenJournal> written =
        openJournal("pipe.reviews", O_RDWR | O_APPEND | O_CREAT, 0666, "cannot write");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.failure().kind(), FailureKind::NotAPack);
}

TEST(JournalMark, IsKeptAsTextAndAnUnreadableTextIsAJournalNotRead) {
    const JournalMark mark{1234, {5678, 1700000000123456789}, 18446744073709551615ULL};
    const JournalMark back = JournalMark::ofText(mark.text());
    EXPECT_EQ(back.offset, mark.offset);
    EXPECT_EQ(back.seen, mark.seen);
    EXPECT_EQ(back.fingerprint, mark.fingerprint);
    for (const std::string_view text : {"", "12", "1 2 3", "1 2 3 4 5", "a b c d", "-1 2 3 4"}) {
        EXPECT_EQ(JournalMark::ofText(text).offset, 0U) << text;
    }
}

}  // namespace
}  // namespace corvalin
