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
        writeFile(workingDirectory_ / "THREE.PAK",
                  cardRecord("John 3:16", {"For God so loved the world"}) +
                      cardRecord("Romans 6:23", {"For the wages of sin is death"}) +
                      cardRecord("Psalm 23:1", {"The LORD is my shepherd"}));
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
