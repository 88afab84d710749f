// The score: its rounding, and the score line on row 3 as the grades come in.

#include "drill/score.h"

#include <gtest/gtest.h>

#include "drill/drill_run.h"

namespace corvalin {
namespace {

using testing::DrillRun;
using testing::numberedCards;
using testing::textAt;

struct Rounding {
    std::int16_t correct;
    std::int16_t asked;
    std::int16_t percent;
};

TEST(ScorePercent, RoundsToTheNearestAndAnExactHalfToTheEvenNeighbour) {
    for (const Rounding& r : std::initializer_list<Rounding>{{1, 8, 12},
                                                             {3, 8, 38},
                                                             {5, 8, 62},
                                                             {7, 8, 88},  // halves
                                                             {1, 3, 33},
                                                             {2, 3, 67},
                                                             {1, 6, 17},
                                                             {5, 6, 83},  // thirds and sixths
                                                             {0, 7, 0},
                                                             {7, 7, 100},
                                                             {1, 2, 50},
                                                             {119, 120, 99},
                                                             {1, 120, 1},
                                                             {3, 40, 8},
                                                             {1, 40, 2}}) {
        EXPECT_EQ(scorePercentOf(r.correct, r.asked), r.percent) << r.correct << " of " << r.asked;
    }
}

struct ScoreCase {
    std::string name;
    std::string grades;           // one per card, in the order asked
    std::string afterFirstGrade;  // row 3, columns 1 to 77, at the next question
    std::string atTheEnd;         // and at the end screen
    std::int16_t correct;
    std::int16_t percent;
};
std::ostream& operator<<(std::ostream& out, const ScoreCase& c) { return out << c.name; }

class ScoreLine : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreLine, IsRewrittenAfterEveryGradeOverTheEarlierOne) {
    const ScoreCase& c = GetParam();
    const int cards = static_cast<int>(c.grades.size());
    DrillRun run(numberedCards(cards));
    run.startDrill('1');
    for (char grade : c.grades) run.type(std::string{' ', grade});
    run.type(" ");
    run.run();

    // Before the first grade the counter stands alone.
    EXPECT_EQ(textAt(run.atDrillKey(1), 3, 1, 77),
              std::string(60, ' ') + "VERSES LEFT =  " + std::to_string(cards) + " ");
    EXPECT_EQ(textAt(run.atDrillKey(2), 3, 1, 77), c.afterFirstGrade);
    const Screen& end = run.atDrillKey(2 * c.grades.size());
    EXPECT_EQ(textAt(end, 17, 18, 46), "  You have been quizzed with all verses/refs  ");
    EXPECT_EQ(textAt(end, 3, 1, 77), c.atTheEnd);
    EXPECT_EQ(run.program.drill.state.askedCount, cards);
    EXPECT_EQ(run.program.drill.state.correctCount, c.correct);
    EXPECT_EQ(scorePercentOf(run.program.drill.state.correctCount, run.program.drill.state.askedCount),
              c.percent);
    EXPECT_TRUE(testing::showsMainMenu(run.terminal.shown()));
}

INSTANTIATE_TEST_SUITE_P(
    Grades, ScoreLine,
    ::testing::Values(
        ScoreCase{"KnownKnownMissed", "112",
                  " # ASKED = 1      # CORRECT = 1    CURRENT SCORE = 100%     VERSES LEFT =  2 ",
                  " # ASKED = 3      # CORRECT = 2    CURRENT SCORE =  67 %    VERSES LEFT =  0 ", 2, 67},
        ScoreCase{"EightWithOneKnown", "22212222",
                  " # ASKED = 1      # CORRECT = 0    CURRENT SCORE =  0 %     VERSES LEFT =  7 ",
                  " # ASKED = 8      # CORRECT = 1    CURRENT SCORE =  12 %    VERSES LEFT =  0 ", 1, 12},
        ScoreCase{"AllKnown", "111",
                  " # ASKED = 1      # CORRECT = 1    CURRENT SCORE = 100%     VERSES LEFT =  2 ",
                  " # ASKED = 3      # CORRECT = 3    CURRENT SCORE = 100%     VERSES LEFT =  0 ", 3, 100},
        ScoreCase{"HundredThenFifty", "12",
                  " # ASKED = 1      # CORRECT = 1    CURRENT SCORE = 100%      VERSES LEFT = 1 ",
                  " # ASKED = 2      # CORRECT = 1    CURRENT SCORE =  50 %    VERSES LEFT =  0 ", 1, 50},
        ScoreCase{"ZeroThenFifty", "21",
                  " # ASKED = 1      # CORRECT = 0    CURRENT SCORE =  0 %      VERSES LEFT = 1 ",
                  " # ASKED = 2      # CORRECT = 1    CURRENT SCORE =  50 %    VERSES LEFT =  0 ", 1, 50}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvalin
