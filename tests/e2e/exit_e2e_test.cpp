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

// Every way a signal ends the program, and how it must end: an end signal (or Ctrl-C, which the
// terminal turns into SIGINT) lets it tidy up and exit with 128 and the signal's number; a crash
// gives the terminal back and dies of the signal itself.
struct SignalEnd {
    std::string name;
    int signal;
    bool typedAsCtrlC;
    bool diesOfIt;
};
std::ostream& operator<<(std::ostream& out, const SignalEnd& end) { return out << end.name; }

class SignalEnds : public ProgramTest,
                   public testing::WithParamInterface<std::tuple<std::string, SignalEnd>> {};

TEST_P(SignalEnds, EndTheProgramAsTheyShouldWithTheTerminalRestored) {
    const auto& [term, end] = GetParam();
    start(term);
    ASSERT_TRUE(reachMainMenu());

    if (end.typedAsCtrlC) {
        session().sendBytes("\x03");
    } else {
        session().sendSignal(end.signal);
    }

    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    if (end.diesOfIt) {
        EXPECT_EQ(status->signal, end.signal) << status->describe();
    } else {
        EXPECT_TRUE(status->exited && status->code == 128 + end.signal) << status->describe();
    }
    EXPECT_TRUE(terminalRestored());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEnds,
                         testing::Combine(allTerms(),
                                          testing::Values(SignalEnd{"CtrlC", SIGINT, true, false},
                                                          SignalEnd{"TERM", SIGTERM, false, false},
                                                          SignalEnd{"HUP", SIGHUP, false, false},
                                                          SignalEnd{"USR1", SIGUSR1, false, false},
                                                          SignalEnd{"SEGV", SIGSEGV, false, true},
                                                          SignalEnd{"ABRT", SIGABRT, false, true})),
                         [](const auto& info) {
                             return testNameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace corvalin
