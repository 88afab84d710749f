#include <gtest/gtest.h>

#include "shell/run_program.h"
#include "support/scripted_terminal.h"

namespace corvalin {
namespace {

using testing::ScriptedTerminal;
using testing::Sound;
using testing::textAt;

// Runs the whole interactive program on a scripted terminal until the script runs out or
// the program ends.
struct ProgramRun {
    ScriptedTerminal terminal;
    TextConsole console{terminal};
    Program program{console, "."};
    bool ended = false;

    ProgramRun() {
        program.secondsOfDay = [] { return 7u; };
    }
    void run() {
        try {
            runProgram(program);
            ended = true;
        } catch (const testing::ScriptExhausted&) {
        }
    }
    const Screen& atKey(std::size_t n) const { return terminal.screensAtKeys().at(n); }
};

bool showsMainMenu(const Screen& screen) {
    return textAt(screen, 6, 28, 25) == "    M A I N   M E N U    " &&
           textAt(screen, 10, 27, 29) == " 1  BEGIN CORVALINDETH DRILL " &&
           textAt(screen, 20, 27, 17) == " 6  EXIT PROGRAM " &&
           textAt(screen, 23, 19, 44) == " Press selection to continue, or F1 to exit ";
}

bool showsFarewell(const Screen& screen) {
    return textAt(screen, 9, 22, 35) == "May the Lord of peace Himself give " &&
           textAt(screen, 10, 22, 36) == "you peace at all times and in every " &&
           textAt(screen, 11, 22, 27) == "way.  The Lord be with You.";
}

TEST(ProgramShell, TitleScreenThenMainMenuThenExit) {
    ProgramRun run;
    run.terminal.type("x6");
    run.run();
    ASSERT_TRUE(run.ended);
    const Screen& title = run.atKey(0);
    EXPECT_EQ(textAt(title, 13, 3, 75),
              "                             Version 2.02                                  ");
    EXPECT_EQ(textAt(title, 14, 3, 75),
              "                         A Corvalindeth Program                            ");
    EXPECT_EQ(textAt(title, 23, 18, 3), "\xCD\xCD ");  // the prompt replaces only part of the edge
    EXPECT_EQ(textAt(title, 23, 61, 2), " \xCD");
    EXPECT_EQ(title.cell(2, 3), (Cell{' ', 14, 0}));
    for (int row = 2; row <= 11; ++row) {
        const std::string banner = textAt(title, row, 3, 76);
        EXPECT_EQ(banner.find_first_not_of(" _\xB2\xB3"), std::string::npos) << row;
    }
    EXPECT_EQ(textAt(title, 2, 3, 76).find_first_not_of(" _"), std::string::npos);
    EXPECT_TRUE(showsMainMenu(run.atKey(1)));
    EXPECT_TRUE(showsFarewell(run.console.screen()));
}

TEST(ProgramShell, ExitKeyIsOrdinaryOnTheTitleScreenAndEndsFromTheMenu) {
    ProgramRun run;
    run.terminal.press(keys::f1).press(keys::f1);
    run.run();
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(showsMainMenu(run.atKey(1)));
    EXPECT_TRUE(showsFarewell(run.console.screen()));
}

TEST(ProgramShell, InvalidKeysAreRefusedWithTheLowToneAndTheMenuStays) {
    for (Key refused :
         {Key::character('7'), Key::character('0'), Key::character('a'), Key::character(' '), keys::up}) {
        ProgramRun run;
        run.terminal.press(Key::character(' ')).press(refused);
        run.run();
        ASSERT_FALSE(run.ended);
        EXPECT_EQ(run.terminal.sounds().back(), (Sound{Sound::Kind::Tone, 60, 3}));
        EXPECT_TRUE(showsMainMenu(run.console.screen()));
    }
}

TEST(ProgramShell, InstructionsWaitWithAnInvisiblePromptAndReturnToTheMenu) {
    ProgramRun run;
    run.terminal.type(" 5q");
    run.run();
    const Screen& instructions = run.atKey(2);
    EXPECT_EQ(textAt(instructions, 5, 9, 64),
              "                     CORVALINDETH INSTRUCTIONS                  ");
    EXPECT_EQ(textAt(instructions, 16, 9, 64),
              "  and in the knowledge of the Son of God -- Jesus Christ.       ");
    EXPECT_EQ(instructions.cell(3, 8).character, 0xC9);
    EXPECT_EQ(instructions.cell(19, 73).character, 0xBC);
    EXPECT_EQ(textAt(instructions, 23, 20, 42), " Press any key to continue, or F1 to exit ");
    EXPECT_EQ(instructions.cell(23, 20), (Cell{' ', 0, 0}));
    EXPECT_EQ(instructions.cell(23, 21), (Cell{'P', 0, 0}));
    EXPECT_TRUE(showsMainMenu(run.console.screen()));
}

TEST(ProgramShell, ExitKeyEndsTheProgramFromTheInstructions) {
    ProgramRun run;
    run.terminal.type(" 5").press(keys::f1);
    run.run();
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(showsFarewell(run.console.screen()));
}

}  // namespace
}  // namespace corvalin
