// The review log as a user meets it: drills that leave cards due, `drill --due`, `due`, two
// programs at once, and a log that cannot be kept. Time is set with faketime.

#include "logged_program_fixture.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

class Progress : public LoggedProgramTest {
protected:
    void SetUp() override {
        LoggedProgramTest::SetUp();
        writeThreeCardPack();
    }

    // The drill's end screen, then a key: a drill asked for on the command line ends with the
    // program, and its farewell.
    static void finish(PtySession& session) {
        EXPECT_TRUE(session.waitForText(17, 18, kQuizzed)) << session.numberedScreen();
        session.type(" ");
        expectFarewell(session);
    }
};

TEST_F(Progress, ADrillGradedOneTwoOneLeavesOneCardDueAndDrillDueAsksExactlyIt) {
    {
        const auto drill = startAt("2026-12-24 09:00:00", {"drill", "THREE.PAK"});
        grade(*drill, '1');
        const std::string missed = grade(*drill, '2');
        grade(*drill, '1');
        finish(*drill);

        EXPECT_NE(commandOutput("2026-12-24 09:10:00", {"due", "THREE.PAK"})
                      .find("THREE.PAK: 1 due now, 0 new; next due in 2 days (2026-12-26 04:00)"),
                  std::string::npos);

        const auto due = startAt("2026-12-24 09:20:00", {"drill", "THREE.PAK", "--due"});
        EXPECT_EQ(grade(*due, '1'), missed);
        EXPECT_TRUE(due->waitForText(3, 61, " VERSES LEFT = 1 ")) << due->numberedScreen();
        finish(*due);
    }
    EXPECT_EQ(loggedGrades(), 4);

    const auto none = startAt("2026-12-24 09:30:00", {"drill", "THREE.PAK", "--due"});
    const auto status = none->waitForExit();
    EXPECT_TRUE(status && status->exited && status->code == 0);
    EXPECT_NE(none->received().find("No card of THREE.PAK is due now; the next is due 2026-12-2"),
              std::string::npos)
        << none->received();
}

TEST_F(Progress, TwoProgramsDrillingAtOnceBothLogEveryGrade) {
    const auto first = startAt("2026-12-24 09:00:00", {"drill", "THREE.PAK"});
    const auto second = startAt("2026-12-24 09:00:00", {"drill", "THREE.PAK", "--verse-first"});
    for (int card = 0; card < 3; ++card) {
        grade(*first, '2');
        grade(*second, '1');
    }
    finish(*first);
    finish(*second);
    EXPECT_EQ(loggedGrades(), 6);
}

// The grades of a drill on one machine reach the other through their sync folders: the laptop's
// journal, copied by the sync engine, is taken in by the desktop's `due`.
TEST_F(Progress, ADrillOnOneMachineIsDueOnTheOtherOnceItsJournalIsCopiedThere) {
    const std::filesystem::path laptopSync = workingDirectory_ / "laptop-sync";
    const std::filesystem::path desktopSync = workingDirectory_ / "desktop-sync";
    std::filesystem::create_directories(laptopSync);
    std::filesystem::create_directories(desktopSync);
    const std::string laptop = database_;
    {
        const auto drill =
            startAt("2026-12-24 09:00:00", {"drill", "THREE.PAK", "--sync", laptopSync.string()});
        grade(*drill, '1');
        grade(*drill, '2');
        grade(*drill, '1');
        finish(*drill);
    }
    std::vector<std::string> journals;
    for (const auto& entry : std::filesystem::directory_iterator(laptopSync)) {
        journals.push_back(entry.path().filename().string());
        std::filesystem::copy_file(entry.path(), desktopSync / entry.path().filename());
    }
    ASSERT_EQ(journals.size(), 1U);
    EXPECT_TRUE(journals[0].starts_with("corvalin-") && journals[0].ends_with(".reviews")) << journals[0];

    database_ = (workingDirectory_ / "desktop.sqlite3").string();
    EXPECT_NE(commandOutput("2026-12-24 10:00:00", {"due", "THREE.PAK", "--sync", desktopSync.string()})
                  .find("THREE.PAK: 1 due now, 0 new; next due in 2 days (2026-12-26 04:00)"),
              std::string::npos);
    EXPECT_EQ(loggedGrades(), 3);
    database_ = laptop;
    EXPECT_EQ(loggedGrades(), 3);
}

// The sync folder out of reach when the program starts: the drill is the drill, and the bottom
// line says so once; once the folder is back, the journal there gets every grade.
TEST_F(Progress, ASyncFolderOutOfReachIsSaidOnceAndTheJournalCatchesUpWhenItIsBack) {
    const std::filesystem::path sync = workingDirectory_ / "sync";
    PtyOptions options = optionsFor(Start{.environment = {{"CORVALIN_PROGRESS", database_},
                                                          {"CORVALIN_SYNC", sync.string()},
                                                          {"CORVALIN_DEVICE", "laptop"}}});
    session_ = std::make_unique<PtySession>(options);
    ASSERT_TRUE(reachMainMenu());
    session().type("1");
    ASSERT_TRUE(shows(22, 25, "Memory Pack Name? "));
    session().type("THREE.PAK\r");
    ASSERT_TRUE(shows(10, 29, " 1 - REFERENCE to VERSE"));
    session().type("1");
    ASSERT_TRUE(shows(21, 21, kSayPrompt));
    EXPECT_TRUE(shows(24, 1, "Grades are not synced: cannot read " + sync.string())) << screenForMessage();
    grade(session(), '1');
    grade(session(), '1');
    // Told once: the bottom line tells what the last grade did instead.
    EXPECT_EQ(session().row(24).find("synced"), std::string::npos) << screenForMessage();
    EXPECT_NE(session().row(24).find(": next review in 2 days ("), std::string::npos) << screenForMessage();
    std::filesystem::create_directories(sync);
    grade(session(), '1');
    ASSERT_TRUE(shows(17, 18, kQuizzed));
    session().type(" ");
    ASSERT_TRUE(showsMainMenu());
    session().press(Key::F1);
    expectFarewell(session());
    EXPECT_EQ(loggedGrades(), 3);
    const std::string journal = readFile(sync / "corvalin-laptop.reviews");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 3) << journal;
}

// The database is damaged, or its folder cannot be made: the drill is the drill without it.
class UnusableProgress : public Progress, public testing::WithParamInterface<std::string> {};

TEST_P(UnusableProgress, TheDrillWorksAndOneLineSaysSoOnce) {
    writeFile(workingDirectory_ / "progress.sqlite3", std::string(4096, '!'));
    writeFile(workingDirectory_ / "plain", "a file, not a folder");
    database_ = (workingDirectory_ / GetParam()).string();
    const auto drill = startAt("2026-12-24 09:00:00", {"drill", "THREE.PAK"});
    ASSERT_TRUE(drill->waitForText(21, 21, kSayPrompt)) << drill->numberedScreen();
    EXPECT_TRUE(drill->waitForText(24, 1, "Progress is not kept: ")) << drill->numberedScreen();
    grade(*drill, '1');
    grade(*drill, '1');
    EXPECT_EQ(drill->text(24, 1, 22), std::string(22, ' ')) << drill->numberedScreen();
    grade(*drill, '1');
    finish(*drill);
    EXPECT_EQ(readFile(workingDirectory_ / "progress.sqlite3"), std::string(4096, '!'));
}

INSTANTIATE_TEST_SUITE_P(Databases, UnusableProgress,
                         testing::Values("progress.sqlite3", "plain/progress.sqlite3"),
                         [](const auto& info) { return testNameOf(info.param); });

}  // namespace
}  // namespace corvalin
