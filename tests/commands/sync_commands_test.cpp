// `due` and `stats` on two machines: two homes with a review log each, two copies of the sync
// folder, and the test copying the journals between them as a sync engine would.

#include <gtest/gtest.h>

#include <chrono>

#include "packs/scripture_card.h"
#include "progress/log/card_identity.h"
#include "progress/log/review_log.h"
#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using std::chrono::days;

class SyncCommands : public testing::Test {
protected:
    void SetUp() override {
        const std::string a = cardRecord("Rom 3:23", {"For all have sinned"});
        writeFile(folder_ / "TWO.PAK", a + cardRecord("Rom 6:23", {"For the wages of sin"}));
        const ScriptureCard card = ScriptureCard::fromRecord(a);
        romans_ = CardNamer().identityOf(card.reference, card.lineFields);
        for (const std::string machine : {"laptop", "desktop"}) {
            fs::create_directories(folder_ / machine);
            fs::create_directories(folder_ / (machine + "-sync"));
        }
    }
    fs::path database(const std::string& machine) const { return folder_ / machine / "progress.sqlite3"; }
    fs::path syncFolder(const std::string& machine) const { return folder_ / (machine + "-sync"); }
    // A grade of Rom 3:23 given on the machine, `daysAgo`.
    void grade(const std::string& machine, const std::string& uid, int daysAgo, Rating rating) const {
        ReviewLog(database(machine), ReviewLog::Access::ReadWrite, SchedulingSettings{})
            .store()
            .add(Review{uid, romans_, now_ - days(daysAgo),
                        rating == Rating::Again ? Grade::NeedsStudy : Grade::Known, rating,
                        DrillDirection::ReferenceToVerse, ReviewMode::Drill, "TWO.PAK"});
    }
    ProgramRun run(const std::string& machine, std::vector<std::string> arguments,
                   std::vector<std::string> settings = {}) const {
        settings.insert(settings.end(),
                        {"CORVALIN_PROGRESS=" + database(machine).string(),
                         "CORVALIN_PACKS=" + folder_.path().string(), "LC_ALL=C.UTF-8", "TZ=UTC"});
        return runCorvalin(arguments, {.folder = folder_.path(), .environment = settings});
    }
    ProgramRun synced(const std::string& machine, std::vector<std::string> arguments) const {
        return run(machine, std::move(arguments),
                   {"CORVALIN_SYNC=" + syncFolder(machine).string(), "CORVALIN_DEVICE=" + machine});
    }
    // The time of the grades given `daysAgo`, as the commands show it.
    std::string utcText(int daysAgo) const {
        const std::time_t time = std::chrono::system_clock::to_time_t(now_ - days(daysAgo));
        std::tm utc{};
        gmtime_r(&time, &utc);
        char text[32];
        return {text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc)};
    }
    // The engine copies a journal to the other machine's copy of the folder.
    void carry(const std::string& from, const std::string& to) const {
        const std::string name = "corvalin-" + from + ".reviews";
        fs::copy_file(syncFolder(from) / name, syncFolder(to) / name, fs::copy_options::overwrite_existing);
    }

    ScratchFolder folder_;
    CardIdentity romans_;
    std::chrono::sys_seconds now_ =
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
};

TEST_F(SyncCommands, DueAndStatsTakeInTheOtherMachinesGradesAndNameEachMachine) {
    grade("laptop", "laptop:1", 3, Rating::Again);
    grade("desktop", "desktop:1", 1, Rating::Good);
    // Without a sync folder a reader writes nothing.
    const std::string before = readFile(database("laptop"));
    EXPECT_NE(run("laptop", {"due", "TWO.PAK"}).out.find("TWO.PAK: 1 due now, 1 new"), std::string::npos);
    EXPECT_EQ(readFile(database("laptop")), before);
    EXPECT_EQ(fs::directory_iterator(syncFolder("laptop")), fs::directory_iterator());

    // The desktop's history goes into its journal, and the laptop takes it in: the card it
    // missed three days ago was known yesterday.
    const ProgramRun desktopDue = synced("desktop", {"due", "TWO.PAK"});
    EXPECT_EQ(desktopDue.status, 0) << desktopDue.err;
    EXPECT_NE(desktopDue.out.find("TWO.PAK: 0 due now, 1 new"), std::string::npos) << desktopDue.out;
    carry("desktop", "laptop");
    const ProgramRun laptopDue = synced("laptop", {"due", "TWO.PAK"});
    EXPECT_EQ(laptopDue.err, "");
    EXPECT_NE(laptopDue.out.find("TWO.PAK: 0 due now, 1 new"), std::string::npos) << laptopDue.out;

    carry("laptop", "desktop");
    const ProgramRun stats = run("desktop", {"stats", "--sync", syncFolder("desktop").string(), "TWO.PAK"},
                                 {"CORVALIN_DEVICE=desktop"});
    EXPECT_EQ(stats.status, 0) << stats.err;
    EXPECT_NE(stats.out.find("2 cards: 1 new, 1 learning"), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("machines\n  desktop (this machine): 1 grade, last heard from " + utcText(1) +
                             "\n  laptop: 1 grade, last heard from " + utcText(3) + "\n"),
              std::string::npos)
        << stats.out;
    const ProgramRun tsv = synced("desktop", {"stats", "--format", "tsv", "TWO.PAK"});
    EXPECT_EQ(tsv.out.find("machines"), std::string::npos) << tsv.out;

    // Synced both ways, the two machines know every card alike.
    const std::string laptopCards = synced("laptop", {"due", "TWO.PAK", "--cards", "--format", "tsv"}).out;
    EXPECT_NE(laptopCards.find("Rom 3:23\tTWO.PAK\tlearning\t"), std::string::npos) << laptopCards;
    EXPECT_EQ(synced("desktop", {"due", "TWO.PAK", "--cards", "--format", "tsv"}).out, laptopCards);
}

// A machine named by its host keeps that name: every run writes the same journal.
TEST_F(SyncCommands, AMachineKeepsItsNameAcrossRuns) {
    grade("laptop", "old:1", 1, Rating::Good);
    for (int runs = 0; runs < 2; ++runs) {
        EXPECT_EQ(run("laptop", {"due", "TWO.PAK"}, {"CORVALIN_SYNC=" + syncFolder("laptop").string()}).err,
                  "");
        grade("laptop", "old:" + std::to_string(runs + 2), 0, Rating::Good);
    }
    std::vector<std::string> journals;
    for (const auto& entry : fs::directory_iterator(syncFolder("laptop")))
        journals.push_back(entry.path().filename().string());
    ASSERT_EQ(journals.size(), 1U);
    const std::string kept = ReviewLog(database("laptop"), ReviewLog::Access::ReadOnly, SchedulingSettings{})
                                 .meta()
                                 .keptDeviceName()
                                 .value();
    EXPECT_EQ(journals[0], "corvalin-" + kept + ".reviews");
    const std::string journal = readFile(syncFolder("laptop") / journals[0]);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 2);
}

// With the folder out of reach the commands work from the local log and say so; the journal is
// written once it is back.
TEST_F(SyncCommands, AFolderOutOfReachIsToldOnStandardErrorAndCaughtUpWhenBack) {
    grade("laptop", "laptop:1", 3, Rating::Again);
    fs::rename(syncFolder("laptop"), folder_ / "unmounted");
    const ProgramRun due = synced("laptop", {"due", "TWO.PAK"});
    EXPECT_EQ(due.status, 0);
    EXPECT_EQ(due.err, "corvalin: grades are not synced: cannot read " + syncFolder("laptop").string() +
                           ": No such file or directory\n");
    EXPECT_NE(due.out.find("TWO.PAK: 1 due now, 1 new"), std::string::npos) << due.out;

    fs::rename(folder_ / "unmounted", syncFolder("laptop"));
    EXPECT_EQ(synced("laptop", {"due", "TWO.PAK"}).err, "");
    EXPECT_NE(readFile(syncFolder("laptop") / "corvalin-laptop.reviews").find("\tlaptop:1\t"),
              std::string::npos);
}

}  // namespace
}  // namespace corvalin
