// `due` and `stats` on two machines: two homes with a review log each, two copies of the sync
// folder, and the test copying the journals between them as a sync engine would.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "packs/scripture_card.h"
#include "progress/log/card_identity.h"
#include "progress/log/review_line.h"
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

// A line of another machine's journal, as a broken or hostile machine may write it, taken in by
// `due`: what it says, what the due count is, and the rated reviews then listed of the pack
// TWO.PAK, by that name. The line starts as a sound grade of Rom 3:23 from "evil" a day ago,
// after the laptop's own Again three days ago.
struct JournalLineCase {
    const char* name;
    std::function<std::string(std::string)> line;
    std::string told;  // on standard error, "" for nothing
    std::string due;
    int reviews;
};

int linesEndingWith(const std::string& text, const std::string& end) {
    int count = 0;
    for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1)) ++count;
    return count;
}

std::string withField(const std::string& line, std::size_t field, const std::string& value) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    fields.at(field) = value;
    std::string joined;
    for (const std::string& each : fields) joined += (joined.empty() ? "" : "\t") + each;
    return joined;
}

const std::string kUnreadable = "corvalin: 1 line of the other machines' journals in ";
const std::string kStillDue = "TWO.PAK: 1 due now, 1 new";
const std::string kKnownSince = "TWO.PAK: 0 due now, 1 new";

class JournalLines : public SyncCommands, public testing::WithParamInterface<JournalLineCase> {};

TEST_P(JournalLines, AreTakenInOnlyAsTheGradesTheyCanBeAndNothingOfThemReachesTheTerminalRaw) {
    const JournalLineCase& c = GetParam();
    grade("laptop", "laptop:1", 3, Rating::Again);
    const std::string sound =
        entryLine(Review{"evil:1", romans_, now_ - days(1), Grade::Known, Rating::Good,
                         DrillDirection::ReferenceToVerse, ReviewMode::Drill, "TWO.PAK"});
    writeFile(syncFolder("laptop") / "corvalin-evil.reviews", c.line(sound) + "\n");

    const ProgramRun due = synced("laptop", {"due", "TWO.PAK"});
    EXPECT_EQ(due.status, 0) << due.err;
    if (c.told.empty()) {
        EXPECT_EQ(due.err, "");
    } else {
        EXPECT_NE(due.err.find(c.told), std::string::npos) << due.err;
    }
    EXPECT_NE(due.out.find(c.due), std::string::npos) << due.out;

    const ProgramRun reviews = run("laptop", {"reviews"});
    EXPECT_EQ(linesEndingWith(reviews.out, "\tTWO.PAK\n"), c.reviews) << reviews.out;
    for (const ProgramRun& shown : {reviews, synced("laptop", {"stats", "TWO.PAK"}),
                                    synced("laptop", {"due", "TWO.PAK", "--cards", "--format", "tsv"})}) {
        EXPECT_EQ(shown.out.find_first_of("\x1b\x07\r"), std::string::npos) << shown.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, JournalLines,
    testing::Values(
        JournalLineCase{"Sound", [](std::string line) { return line; }, "", kKnownSince, 2},
        JournalLineCase{"GradePast255", [](std::string line) { return withField(line, 4, "257"); },
                        kUnreadable, kStillDue, 1},
        JournalLineCase{"DirectionPast255", [](std::string line) { return withField(line, 5, "258"); },
                        kUnreadable, kStillDue, 1},
        JournalLineCase{"PackNotUtf8", [](std::string line) { return withField(line, 9, "TWO\xff.PAK"); },
                        kUnreadable, kStillDue, 1},
        JournalLineCase{"EndedByCarriageReturn", [](std::string line) { return line + "\r"; }, "",
                        kKnownSince, 2},
        JournalLineCase{"TakesBackThisMachinesGrade",
                        [](std::string) { return std::string("withdraw\tlaptop:1"); },
                        "corvalin: 1 line of the journals in ", kStillDue, 1},
        JournalLineCase{"DatedInTheFuture",
                        [](std::string line) { return withField(line, 2, "2090-01-01T09:00:00+00:00"); },
                        "corvalin: 1 grade from evil is dated in the future (2090-01-01): its clock is wrong",
                        kStillDue, 2},
        JournalLineCase{"HoldingTerminalControls",
                        [](std::string line) {
                            return withField(withField(line, 1, "ev\x1b[2Jil:1"), 9, "\x1b]0;owned\x07");
                        },
                        "", kKnownSince, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// This machine's clock ran ahead, and was set back: the grade it gave then waits for its time,
// and the card is scheduled from the grades before it.
TEST_F(SyncCommands, AGradeThisMachineGaveWhileItsClockRanAheadWaitsForItsTime) {
    grade("laptop", "laptop:1", 3, Rating::Again);
    grade("laptop", "laptop:2", -365 * 70, Rating::Good);
    EXPECT_NE(run("laptop", {"due", "TWO.PAK"}).out.find(kStillDue), std::string::npos);
    EXPECT_NE(run("laptop", {"due", "TWO.PAK"},
                  {"FAKETIME=+25551d", "LD_PRELOAD=/usr/$LIB/faketime/libfaketime.so.1"})
                  .out.find(kKnownSince),
              std::string::npos);
}

// A grade from a clock that ran ahead counts from its own time on: then it moves the card on,
// as if it had just come.
TEST_F(SyncCommands, AGradeDatedInTheFutureCountsOnceItsTimeComes) {
    grade("laptop", "laptop:1", 3, Rating::Again);
    const auto soon = now_ + std::chrono::minutes(6);
    writeFile(syncFolder("laptop") / "corvalin-evil.reviews",
              entryLine(Review{"evil:1", romans_, soon, Grade::Known, Rating::Good,
                               DrillDirection::ReferenceToVerse, ReviewMode::Drill, "TWO.PAK"}) +
                  "\n");
    EXPECT_NE(synced("laptop", {"due", "TWO.PAK"}).out.find(kStillDue), std::string::npos);
    // Its time comes: a reader counts it, and so does the next program that writes the log.
    const std::vector<std::string> later = {"FAKETIME=+7m", "LD_PRELOAD=/usr/$LIB/faketime/libfaketime.so.1"};
    EXPECT_NE(run("laptop", {"due", "TWO.PAK"}, later).out.find(kKnownSince), std::string::npos);
    std::vector<std::string> laterSynced = later;
    laterSynced.insert(laterSynced.end(),
                       {"CORVALIN_SYNC=" + syncFolder("laptop").string(), "CORVALIN_DEVICE=laptop"});
    grade("laptop", "laptop:2", 0, Rating::Good);
    EXPECT_NE(run("laptop", {"due", "TWO.PAK"}, laterSynced).out.find(kKnownSince), std::string::npos);
}

// A log made again (after a reinstall) under the machine's name takes back its grades from the
// machine's own journal, and goes on writing it.
TEST_F(SyncCommands, ALogMadeAgainTakesBackTheGradesOfItsOwnJournal) {
    grade("laptop", "laptop:1", 3, Rating::Again);
    grade("laptop", "laptop:2", 1, Rating::Good);
    ASSERT_EQ(synced("laptop", {"due", "TWO.PAK"}).err, "");
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(database("laptop").string() + end);

    const ProgramRun due = synced("laptop", {"due", "TWO.PAK"});
    EXPECT_EQ(due.err, "");
    EXPECT_NE(due.out.find(kKnownSince), std::string::npos) << due.out;
    grade("laptop", "laptop:3", 0, Rating::Good);
    EXPECT_EQ(synced("laptop", {"due", "TWO.PAK"}).err, "");
    EXPECT_EQ(linesEndingWith(run("laptop", {"reviews"}).out, "\tTWO.PAK\n"), 3);
    EXPECT_EQ(linesEndingWith(readFile(syncFolder("laptop") / "corvalin-laptop.reviews"), "\tTWO.PAK\n"), 3);
}

// A log copied to a second machine names it as the first: both write one journal. Each finds
// grades there it never gave, says so and stops writing it; given a name of its own, it takes
// in the other's grades from that journal.
TEST_F(SyncCommands, TwoMachinesOfOneNameAreToldAndStopWritingTheirJournal) {
    const auto asLaptop = [&](const std::string& machine, const std::string& name) {
        return run(machine, {"due", "TWO.PAK"},
                   {"CORVALIN_SYNC=" + syncFolder(machine).string(), "CORVALIN_DEVICE=" + name});
    };
    grade("laptop", "laptop:1", 3, Rating::Again);
    ASSERT_EQ(asLaptop("laptop", "laptop").err, "");
    fs::copy_file(database("laptop"), database("desktop"));
    carry("laptop", "desktop");
    grade("desktop", "laptop:3", 2, Rating::Good);
    ASSERT_EQ(asLaptop("desktop", "laptop").err, "");
    grade("laptop", "laptop:2", 1, Rating::Good);
    ASSERT_EQ(asLaptop("laptop", "laptop").err, "");

    // The engine brings the desktop's copy of the journal over the laptop's.
    const fs::path journal = syncFolder("laptop") / "corvalin-laptop.reviews";
    fs::copy_file(syncFolder("desktop") / journal.filename(), journal, fs::copy_options::overwrite_existing);
    const std::string shared = readFile(journal);
    const std::string told =
        "corvalin: grades are not synced: cannot write " + journal.string() +
        ": another machine writes it too, as laptop: give this machine a name of its own "
        "with CORVALIN_DEVICE\n";
    EXPECT_EQ(asLaptop("laptop", "laptop").err, told);
    grade("laptop", "laptop:4", 0, Rating::Good);
    EXPECT_EQ(asLaptop("laptop", "laptop").err, told);
    EXPECT_EQ(readFile(journal), shared);

    EXPECT_EQ(asLaptop("laptop", "laptop-2").err, "");
    EXPECT_EQ(linesEndingWith(run("laptop", {"reviews"}).out, "\tTWO.PAK\n"), 4);
    EXPECT_EQ(linesEndingWith(readFile(syncFolder("laptop") / "corvalin-laptop-2.reviews"), "\tTWO.PAK\n"),
              3);
}

// A link in the place of this machine's journal (a sync engine can bring one in) is refused: the
// grades never go where it points.
TEST_F(SyncCommands, ALinkInThePlaceOfThisMachinesJournalIsRefused) {
    writeFile(folder_ / "elsewhere", "kept as it is\n");
    fs::create_symlink(folder_ / "elsewhere", syncFolder("laptop") / "corvalin-laptop.reviews");
    grade("laptop", "laptop:1", 3, Rating::Again);
    const ProgramRun due = synced("laptop", {"due", "TWO.PAK"});
    EXPECT_EQ(due.err, "corvalin: grades are not synced: cannot write " +
                           (syncFolder("laptop") / "corvalin-laptop.reviews").string() +
                           ": it is a symbolic link\n");
    EXPECT_NE(due.out.find(kStillDue), std::string::npos) << due.out;
    EXPECT_EQ(readFile(folder_ / "elsewhere"), "kept as it is\n");
}

}  // namespace
}  // namespace corvalin
