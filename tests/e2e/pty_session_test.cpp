#include "pty_session.h"

#include <gtest/gtest.h>

#include <csignal>

namespace corvalin {
namespace {

PtyOptions shell(std::string script) {
    PtyOptions options;
    options.command = {"sh", "-c", std::move(script)};
    return options;
}

TEST(PtySession, ShowsTextColourAndBellsAtTheirPlace) {
    PtySession session(shell(R"(printf '\033[3;5H╔hello\033[1;33;40mY\033[0m\a\a'; exit 3)"));

    const auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 3);
    EXPECT_GT(status->peakResidentKilobytes(), 0);

    EXPECT_EQ(session.text(3, 5, 6), "╔hello");
    EXPECT_EQ(session.find("hello")->column, 6);
    const CellStyle yellow = session.style(3, 11);
    EXPECT_TRUE(yellow.foreground.isIndexed(3)) << yellow.describe();
    EXPECT_TRUE(yellow.background.isIndexed(0)) << yellow.describe();
    EXPECT_TRUE(yellow.bold);
    EXPECT_EQ(session.style(3, 5).foreground.kind, Colour::Kind::Default);
    EXPECT_EQ(session.bellCount(), 2);
}

TEST(PtySession, ReportsTheSignalThatEndedTheChild) {
    PtySession session(shell("printf ready; read line"));
    ASSERT_TRUE(session.waitForText(1, 1, "ready"));

    session.sendSignal(SIGTERM);

    const auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, SIGTERM);
}

// Keys go through the emulator, so application cursor mode turns Up into SS3 A.
TEST(PtySession, EncodesKeysInTheModeTheChildSet) {
    PtySession session(shell(R"(stty raw -echo; printf '\033[?1hready'; head -c 5 | od -An -tx1)"));
    ASSERT_TRUE(session.waitForText(1, 1, "ready"));

    session.press(Key::Up);
    session.press(Key::Backspace);
    session.sendBytes("\x11");

    ASSERT_TRUE(session.waitForExit().has_value());
    EXPECT_NE(session.screenText().find("1b 4f 41 7f 11"), std::string::npos) << session.numberedScreen();
}

TEST(PtySession, KeepsTheTerminalStateTheChildLeft) {
    // The child changes the terminal only when told, so the state before is surely the first.
    PtySession session(shell(R"(read go; stty -echo -icanon; printf '\033[?1049h\033[?25l'; exit 0)"));
    EXPECT_FALSE(session.altScreenActive());
    EXPECT_TRUE(session.cursorVisible());
    EXPECT_TRUE(session.slaveTermios().c_lflag & ECHO);
    session.press(Key::Enter);

    ASSERT_TRUE(session.waitForExit().has_value());

    EXPECT_TRUE(session.altScreenActive());
    EXPECT_FALSE(session.cursorVisible());
    const termios settings = session.slaveTermios();
    EXPECT_FALSE(settings.c_lflag & ECHO);
    EXPECT_FALSE(settings.c_lflag & ICANON);
}

TEST(PtySession, ResizesTheTerminalTheChildSees) {
    PtySession session(shell("stty size; read line; stty size"));
    ASSERT_TRUE(session.waitForText(1, 1, "24 80"));

    session.resize(30, 100);
    session.press(Key::Enter);

    EXPECT_TRUE(session.waitForText(3, 1, "30 100")) << session.numberedScreen();
    EXPECT_EQ(session.row(3).size(), 100u);
}

// As xterm does: a repeat that stops short of the right margin leaves no pending wrap.
TEST(PtySession, RepeatEndingBeforeTheLastColumnKeepsTheNextGlyphOnTheRow) {
    PtySession session(shell(R"(printf 'lq\033[77bk'; exit 0)"));
    ASSERT_TRUE(session.waitForExit().has_value());

    EXPECT_EQ(session.text(1, 79, 2), "qk") << session.numberedScreen();
    EXPECT_EQ(session.row(2), std::string(80, ' '));
}

TEST(EscapeBytes, ShowsControlBytesAsEscapes) { EXPECT_EQ(escapeBytes("\x1b[1m\a\\x"), "\\e[1m\\x07\\\\x"); }

}  // namespace
}  // namespace corvalin
