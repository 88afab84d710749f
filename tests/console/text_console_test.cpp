/*
 * Scripts keys on a ScriptedTerminal, then checks what TextConsole returns, throws and shows. Keys
 * given with typeAhead() are there at once for readKey(), while those given with press() come only
 * when the console waits for one.
 */
#include "console/text_console.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"

namespace corvalin {
namespace {

using testing::ScriptedTerminal;
using testing::textAt;

TEST(TextConsole, ReadLineEchoesEditsAndEndsTheRow) {
    // The blanks in `shown` fill the ten columns compared and prove that erased text is gone: A,
    // Backspace, B leaves only "B". Backspace on an empty line and the left arrow change nothing.
    const struct {
        std::vector<Key> keys;
        std::optional<std::string> line;
        std::string shown;
    } cases[] = {
        {{Key::character('J'), Key::character('O'), keys::enter}, "JO", "JO  "},
        {{Key::character('A'), keys::backspace, Key::character('B'), keys::enter}, "B", "B   "},
        {{keys::backspace, keys::left, Key::character('x'), keys::enter}, "x", "x   "},
        {{keys::enter}, "", "    "},
        {{Key::character('J'), keys::escape}, std::nullopt, "J   "},  // given up where it stands
    };
    for (const auto& c : cases) {
        ScriptedTerminal terminal;
        for (Key key : c.keys) terminal.press(key);
        TextConsole console(terminal);
        console.moveCursor(22, 25);
        EXPECT_EQ(console.readLine("Name? "), c.line);
        EXPECT_EQ(textAt(console.screen(), 22, 25, 10), "Name? " + c.shown);
        if (c.line) {
            EXPECT_EQ(console.cursorRow(), 23);
            EXPECT_EQ(console.cursorColumn(), 1);
        }
    }
}

TEST(TextConsole, BackspaceReachesBackOverAWrappedRow) {
    ScriptedTerminal terminal;
    terminal.type("ab").press(keys::backspace).press(keys::backspace).type("c").press(keys::enter);
    TextConsole console(terminal);
    // 'a' takes the last column of row 5 and 'b' wraps to row 6, so the second Backspace has to
    // return to the row above, where 'c' replaces 'a'.
    console.moveCursor(5, 80);
    EXPECT_EQ(console.readLine(""), std::optional<std::string>("c"));
    EXPECT_EQ(console.screen().cell(5, 80).character, 'c');
    EXPECT_EQ(console.screen().cell(6, 1).character, ' ');
}

TEST(TextConsole, ReadLineTakesAtMost255Characters) {
    ScriptedTerminal terminal;
    terminal.type(std::string(300, 'a')).press(keys::enter);
    TextConsole console(terminal);
    // The last 45 of the 300 characters are dropped, and Enter still ends the line.
    EXPECT_EQ(console.readLine("")->size(), 255u);
}

TEST(TextConsole, ArmedExitKeyEndsAnyWait) {
    ScriptedTerminal terminal;
    terminal.press(keys::f1).press(keys::f1).typeAhead(keys::f1);
    TextConsole console(terminal);
    EXPECT_EQ(console.awaitKey(), keys::f1);  // not armed: an ordinary key
    // From here on the same key throws, out of a pause as well as out of a wait.
    console.armExitKey();
    EXPECT_THROW(console.awaitKey(), ExitRequested);
    EXPECT_THROW(console.pause(Pause::BetweenDraws), ExitRequested);
}

TEST(TextConsole, KeysTypedDuringAPauseWaitUntilDiscarded) {
    ScriptedTerminal terminal;
    terminal.typeAhead(Key::character('1')).press(Key::character('2'));
    TextConsole console(terminal);
    console.pause(Pause::ReadMessage);
    EXPECT_EQ(console.readKey(), Key::character('1'));
    EXPECT_EQ(console.readKey(), std::nullopt);  // a key not yet typed is not there at once
    terminal.typeAhead(Key::character('3'));
    console.pause(Pause::ReadShortMessage);
    // Drops '3', which was already typed, but not '2', which is still to come and so answers the
    // next wait.
    console.discardTypeAhead();
    EXPECT_EQ(console.awaitKey(), Key::character('2'));
}

}  // namespace
}  // namespace corvalin
