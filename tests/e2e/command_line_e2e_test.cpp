#include "program_fixture.h"

namespace corvalin {
namespace {

class CommandLine : public ProgramTest {
protected:
    // Runs the program with `arguments` to its end; what it printed is in session().received().
    ExitStatus run(std::vector<std::string> arguments) {
        start(Start{.arguments = std::move(arguments)});
        const auto status = session().waitForExit();
        EXPECT_TRUE(status.has_value()) << "still running" << screenForMessage();
        return status.value_or(ExitStatus{});
    }
};

TEST_F(CommandLine, VersionPrintsTheVersion) {
    const ExitStatus status = run({"--version"});

    EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
    EXPECT_NE(session().received().find("2.02"), std::string::npos) << session().received();
}

TEST_F(CommandLine, HelpNamesTheExitKeyAndItsAlias) {
    const ExitStatus status = run({"--help"});

    EXPECT_TRUE(status.exited && status.code == 0) << status.describe();
    EXPECT_NE(session().received().find("F1"), std::string::npos) << session().received();
    EXPECT_NE(session().received().find("Ctrl-Q"), std::string::npos) << session().received();
}

TEST_F(CommandLine, UnknownArgumentsAreRefusedWithStatusTwo) {
    for (const char* argument : {"--bogus", "-x", "stray"}) {
        const ExitStatus status = run({argument});

        EXPECT_TRUE(status.exited && status.code == 2) << argument << ": " << status.describe();
        EXPECT_FALSE(session().altScreenActive()) << argument;
    }
}

// A terminal that cannot move the cursor would show the screens as a jumble of text.
TEST_F(CommandLine, ATerminalThatCannotMoveTheCursorIsRefusedWithTheReason) {
    start(Start{.term = "dumb"});
    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    EXPECT_TRUE(status->exited && status->code == 1) << status->describe();
    EXPECT_NE(session().received().find("this terminal (TERM=dumb) cannot move the cursor"),
              std::string::npos)
        << session().received();
    EXPECT_FALSE(session().altScreenActive());
}

}  // namespace
}  // namespace corvalin
