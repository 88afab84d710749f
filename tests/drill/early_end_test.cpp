// Escape at the grading prompt ends a drill or a retest early.

#include <gtest/gtest.h>

#include "drill/drill_run.h"

namespace corvalin {
namespace {

using testing::DrillRun;
using testing::numberedCards;
using testing::showsMainMenu;
using testing::textAt;

constexpr char kEscape = 27;

// A three-card drill: the first card is missed, Escape at the second ends the drill; then a
// retest of the missed card is ended at its grading prompt too.
TEST(EarlyEnd, EscapeEndsTheDrillWithTheScoreSoFarAndKeepsTheMissedCardForTheRetest) {
    DrillRun run(numberedCards(3));
    int graded = 0;
    run.gradeBy(
        [&](int) -> std::optional<char> { return run.terminal.inRetest() || ++graded == 2 ? kEscape : '2'; });
    run.startDrill('1').type("  x").type("21 x");
    run.run();

    const Screen* ended = run.firstShownWith(17, 18, "   The drill was ended: the rest wait unasked ");
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(textAt(*ended, 23, 20, 42), "      Press any key to return to Menu     ");
    EXPECT_EQ(textAt(*ended, 3, 1, 59), " # ASKED = 1      # CORRECT = 0    CURRENT SCORE =  0 %    ");
    EXPECT_EQ(run.program.drill.state.askedCount, 1);
    EXPECT_EQ(run.program.drill.state.refToVerseLeft, 2) << "the cards not graded stay to be asked";

    const Screen* retestEnded = run.firstShownWith(
        17, 3, "The retest was ended early: the rest stay missed. Press any key for menu ");
    ASSERT_NE(retestEnded, nullptr);
    int missed = 0;
    for (int card = 1; card <= 3; ++card)
        missed += run.program.drill.refToVerseStatus[card] == CardStatus::Missed;
    EXPECT_EQ(missed, 1) << "the missed card waits for the next retest";
    EXPECT_TRUE(showsMainMenu(run.terminal.shown()));
}

}  // namespace
}  // namespace corvalin
