// The program under a clock that stands still (faketime given a time without "@"), the monotonic
// clock standing still with it or left as the kernel keeps it: every wait still ends, by the
// terminal's timeout or by the patience it was given, and the program goes on and ends as ever.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "logged_program_fixture.h"
#include "support/log_holder.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using std::chrono::seconds;

constexpr std::string_view kTime = "2027-01-15 09:00:00";
constexpr std::string_view kNothingToRetest = " There are no verses/refs to be retested on ";
constexpr std::string_view kEndedEarly = "   The drill was ended: the rest wait unasked ";

class StandingClock : public LoggedProgramTest, public ::testing::WithParamInterface<FakeClock> {
protected:
    void SetUp() override {
        LoggedProgramTest::SetUp();
        writeThreeCardPack();
    }

    std::unique_ptr<PtySession> startStill(std::vector<std::string> arguments) {
        return startAt(std::string(kTime), std::move(arguments), {}, false, GetParam());
    }
};

// The pause of a message, the pause between the draws of a card, the escape delay that tells
// Escape from the start of a key's sequence, and the grade written before the end.
TEST_P(StandingClock, TheTitleTheMenusADrillAndTheEndComeAsEver) {
    session_ = startStill({});
    ASSERT_TRUE(reachMainMenu());
    session().type("2");
    ASSERT_TRUE(shows(23, 20, kNothingToRetest));
    ASSERT_TRUE(showsMainMenu());
    session().type("1");
    ASSERT_TRUE(shows(22, 25, "Memory Pack Name? "));
    session().type("THREE.PAK\r");
    ASSERT_TRUE(shows(10, 29, " 1 - REFERENCE to VERSE"));
    session().type("1");
    grade(session(), '2');
    ASSERT_TRUE(shows(21, 21, kSayPrompt));
    session().type(" ");
    ASSERT_TRUE(shows(23, 31, kGradePrompt));
    session().press(Key::Escape);
    ASSERT_TRUE(shows(17, 18, kEndedEarly));
    session().type(" ");
    ASSERT_TRUE(showsMainMenu());
    session().press(Key::F1);
    expectFarewell(session());
    EXPECT_TRUE(terminalRestored());
    EXPECT_EQ(loggedGrades(), 1);
}

// Another program holds the log as the program ends: the wait for the last grade runs out of its
// first patience, says so, and keeps to the longer one, in which the log is let go and the grade
// written.
TEST_P(StandingClock, TheLastGradeIsWaitedForWhileAnotherProgramHoldsTheLogAndWrittenOnceItIsFree) {
    session_ = startStill({"drill", "THREE.PAK"});
    grade(session(), '1');
    ASSERT_TRUE(session().waitFor([&] { return loggedGrades() == 1; })) << loggedGrades();
    testing::LogHolder holder(database_);
    grade(session(), '1');
    ASSERT_TRUE(shows(21, 21, kSayPrompt));
    session().press(Key::F1);
    EXPECT_TRUE(shows(24, 1, "Writing the last grades to the progress log ..."));
    holder.letGo();
    expectFarewell(session());
    EXPECT_FALSE(session().find("beside the progress log")) << session().numberedScreen();
    EXPECT_EQ(loggedGrades(), 2);
}

// Another program that keeps a pack locked: the write waits for it a few seconds, then gives up.
TEST_P(StandingClock, AWriteToAPackAnotherProgramKeepsLockedGivesUpAfterItsPatience) {
    writeFile(workingDirectory_ / "PSALM.TXT", "Psalm 23:1\nThe LORD is my shepherd; I shall not want.\n");
    const std::filesystem::path pack = workingDirectory_ / "THREE.PAK";
    const std::string before = readFile(pack);
    const int held = ::open(pack.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto import = startStill({"import", "PSALM.TXT", "THREE.PAK", "--force"});
    const auto status = import->waitForExit(seconds(30));
    ::close(held);
    EXPECT_TRUE(status && status->exited && status->code == 1) << import->received();
    EXPECT_NE(import->received().find("corvalin: THREE.PAK: "), std::string::npos) << import->received();
    EXPECT_EQ(readFile(pack), before);
}

INSTANTIATE_TEST_SUITE_P(FakedTime, StandingClock,
                         ::testing::Values(FakeClock::Frozen, FakeClock::FrozenWallClock),
                         [](const ::testing::TestParamInfo<FakeClock>& info) {
                             return info.param == FakeClock::Frozen ? "MonotonicClockToo" : "WallClockOnly";
                         });

}  // namespace
}  // namespace corvalin
