#include <termios.h>

#include <csignal>

#include "program_fixture.h"

namespace corvalin {
namespace {

constexpr std::string_view kFarewell[] = {
    "May the Lord of peace Himself give ",
    "you peace at all times and in every ",
    "way.  The Lord be with You.",
};

// The three lines one under the other, and nothing else on the screen.
testing::AssertionResult showsOnlyTheFarewell(const PtySession& session) {
    const auto first = session.find(kFarewell[0]);
    if (!first) {
        return testing::AssertionFailure() << "no farewell";
    }
    std::string rest = session.screenText();
    for (int i = 0; i < 3; ++i) {
        const auto& line = kFarewell[i];
        if (session.text(first->row + i, first->column, static_cast<int>(line.size())) != line) {
            return testing::AssertionFailure() << "farewell line " << i + 1 << " missing";
        }
        rest.replace(rest.find(line), line.size(), std::string(line.size(), ' '));
    }
    if (rest.find_first_not_of(" \n") != std::string::npos) {
        return testing::AssertionFailure() << "more than the farewell on the screen";
    }
    return testing::AssertionSuccess();
}

struct ExitPath {
    std::string name;
    bool fromInstructions;
    Keystroke key;
};
std::ostream& operator<<(std::ostream& out, const ExitPath& path) { return out << path.name; }

class ExitPaths : public ProgramTest,
                  public testing::WithParamInterface<std::tuple<std::string, ExitPath>> {};

TEST_P(ExitPaths, EndWithTheFarewellOnTheRestoredTerminal) {
    const auto& [term, path] = GetParam();
    start(term);
    ASSERT_TRUE(reachMainMenu());
    EXPECT_FALSE(session().slaveTermios().c_lflag & ECHO) << "typed keys would echo while the program runs";
    if (path.fromInstructions) {
        session().type("5");
        ASSERT_TRUE(shows(5, 30, "CORVALINDETH INSTRUCTIONS"));
    }

    press(path.key);

    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    EXPECT_TRUE(status->exited && status->code == 0) << status->describe();
    EXPECT_TRUE(showsOnlyTheFarewell(session())) << screenForMessage();
    EXPECT_TRUE(terminalRestored());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ExitPaths,
    testing::Combine(allTerms(), testing::Values(ExitPath{"ChoiceSix", false, {"Six", "6"}},
                                                 ExitPath{"F1AtMenu", false, {"F1", Key::F1}},
                                                 ExitPath{"CtrlQAtMenu", false, {"CtrlQ", "\x11"}},
                                                 ExitPath{"F1AtInstructions", true, {"F1", Key::F1}},
                                                 ExitPath{"CtrlQAtInstructions", true, {"CtrlQ", "\x11"}})),
    [](const auto& info) {
        return testNameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

class EndSignal : public ProgramTest, public testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(EndSignal, EndsTheProgramWithTheTerminalRestored) {
    const auto& [term, signal] = GetParam();
    start(term);
    ASSERT_TRUE(reachMainMenu());

    session().sendSignal(signal);

    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    // Ending by the same signal after tidying up is fine; any other signal is a crash.
    EXPECT_TRUE(status->exited || status->signal == signal) << status->describe();
    EXPECT_TRUE(terminalRestored());
}

TEST_P(EndSignal, CtrlCEndsTheProgramWithTheTerminalRestored) {
    const auto& term = std::get<0>(GetParam());
    start(term);
    ASSERT_TRUE(reachMainMenu());

    session().sendBytes("\x03");

    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    EXPECT_TRUE(status->exited && status->code == 128 + SIGINT) << status->describe();
    EXPECT_TRUE(terminalRestored());
}

// A crash gives the terminal back before the program dies of its signal.
class CrashSignal : public ProgramTest, public testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(CrashSignal, RestoresTheTerminalThenDiesOfTheSignal) {
    const auto& [term, signal] = GetParam();
    start(term);
    ASSERT_TRUE(reachMainMenu());

    session().sendSignal(signal);

    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    EXPECT_EQ(status->signal, signal) << status->describe();
    EXPECT_TRUE(terminalRestored());
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashSignal,
                         testing::Combine(allTerms(), testing::Values(SIGSEGV, SIGABRT)),
                         [](const auto& info) {
                             return testNameOf(std::get<0>(info.param)) + "_" +
                                    sigabbrev_np(std::get<1>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal,
                         testing::Combine(allTerms(), testing::Values(SIGTERM, SIGHUP, SIGUSR1)),
                         [](const auto& info) {
                             return testNameOf(std::get<0>(info.param)) + "_" +
                                    sigabbrev_np(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace corvalin
