#include "ui/frames.h"

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"

namespace corvalin {
namespace {

using testing::ScriptedTerminal;
using testing::Sound;
using testing::textAt;

TEST(DrawFramedBox, DrawsTheDoubleLineFrameOnlyOnItsOwnCells) {
    ScriptedTerminal terminal;
    TextConsole console(terminal);
    console.moveCursor(6, 28);
    console.write("inside");
    drawFramedBox(console, 27, 53, 5, 7);
    EXPECT_EQ(textAt(console.screen(), 5, 27, 3), "\xC9\xCD\xCD");
    EXPECT_EQ(console.screen().cell(5, 53).character, 0xBB);
    EXPECT_EQ(console.screen().cell(6, 27).character, 0xBA);
    EXPECT_EQ(textAt(console.screen(), 6, 28, 6), "inside");
    EXPECT_EQ(console.screen().cell(7, 27).character, 0xC8);
    EXPECT_EQ(console.screen().cell(7, 53).character, 0xBC);
    EXPECT_EQ(console.screen().cell(7, 54).character, ' ');
    EXPECT_EQ(console.cursorRow(), 8);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST(DrawFramedBox, SmallestFrameHasNoRunAndNoSides) {
    ScriptedTerminal terminal;
    TextConsole console(terminal);
    drawFramedBox(console, 10, 11, 4, 5);
    EXPECT_EQ(textAt(console.screen(), 4, 9, 4), " \xC9\xBB ");
    EXPECT_EQ(textAt(console.screen(), 5, 9, 4), " \xC8\xBC ");
}

TEST(DrawFramedBox, FrameToColumn80AndRow23DoesNotScroll) {
    ScriptedTerminal terminal;
    TextConsole console(terminal);
    drawFramedBox(console, 1, 80, 1, 23);
    EXPECT_EQ(console.screen().cell(1, 1).character, 0xC9);
    EXPECT_EQ(console.screen().cell(23, 80).character, 0xBC);
    EXPECT_EQ(console.cursorRow(), 24);
}

TEST(Prompts, DiscardTypeAheadShowThePromptAndClick) {
    ScriptedTerminal terminal;
    terminal.typeAhead(Key::character('9')).press(keys::pageUp).press(Key::character('4'));
    TextConsole console(terminal);
    const Key pressed = waitAnyKey(console);
    EXPECT_EQ(pressed, keys::pageUp);
    EXPECT_EQ(pressed.text(), std::string("\0I", 2));
    EXPECT_EQ(textAt(terminal.screensAtKeys()[0], 23, 20, 42), " Press any key to continue, or F1 to exit ");
    EXPECT_EQ(readMenuKey(console), Key::character('4'));
    EXPECT_EQ(textAt(terminal.screensAtKeys()[1], 23, 19, 44),
              " Press selection to continue, or F1 to exit ");
    const std::vector<Sound> clicks = {{Sound::Kind::Tone, 500, 0.01},
                                       {Sound::Kind::Tone, 100, 0},
                                       {Sound::Kind::Tone, 500, 0.01},
                                       {Sound::Kind::Tone, 100, 0}};
    EXPECT_EQ(terminal.sounds(), clicks);
}

}  // namespace
}  // namespace corvalin
