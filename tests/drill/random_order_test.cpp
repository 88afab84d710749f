// The order of the questions over many seeds: every card once, in a uniformly random order.
// Every seed is fixed, so these checks give the same result on every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "drill/drill_run.h"
#include "drill/random_draw.h"

namespace corvalin {
namespace {

using testing::DrillRun;
using testing::numberedCards;
using testing::ScriptedTerminal;

double chiSquare(const std::vector<int>& counts) {
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    const double expected = total / static_cast<double>(counts.size());
    double sum = 0;
    for (int count : counts) sum += (count - expected) * (count - expected) / expected;
    return sum;
}

TEST(QuestionOrder, EveryCardIsAskedOnceAndTheFirstIsUniformOverSixtySeeds) {
    constexpr int cards = 5;
    std::vector<int> firstAsked(cards, 0);
    for (unsigned seconds = 0; seconds < 60; ++seconds) {
        DrillRun run(numberedCards(cards), seconds);
        // Grades 1, 3, 2 in turn, so that some cards are shown again before they are graded.
        run.gradeBy([&](int) -> std::optional<char> { return "132"[run.gradings.size() % 3]; });
        run.startDrill(seconds % 2 == 0 ? '1' : '2').type(std::string(2 * cards + 2, ' '));
        run.run();

        std::vector<int> asked = run.cardsGraded(false);
        ASSERT_FALSE(asked.empty()) << "seconds " << seconds;
        ++firstAsked[asked.front() - 1];
        for (std::size_t k = 0; k + 1 < run.gradings.size(); ++k) {
            if (run.gradings[k].grade == '3') {
                EXPECT_EQ(run.gradings[k + 1].card, run.gradings[k].card) << "seconds " << seconds;
            }
        }
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4, 5})) << "seconds " << seconds;
        EXPECT_TRUE(testing::showsMainMenu(run.terminal.shown())) << "seconds " << seconds;
    }
    // 4 degrees of freedom: 18.5 has a chance of 1 in 1000.
    EXPECT_LT(chiSquare(firstAsked), 18.5);
}

// The draw alone, on a program whose generator each case seeds itself.
class OpenNumberDraw : public ::testing::Test {
protected:
    std::int16_t draw(std::int16_t count, const std::set<std::int16_t>& open) {
        return drawOpenNumber(console, draws, count, [&](std::int16_t n) { return open.contains(n); });
    }

    ScriptedTerminal terminal;
    TextConsole console{terminal};
    CardDraws draws;
};

TEST_F(OpenNumberDraw, GivesEveryOrderOfFourCardsEquallyOften) {
    std::map<std::vector<std::int16_t>, int> orders;
    for (unsigned seed = 0; seed < 2400; ++seed) {
        draws.seed(seed);
        std::set<std::int16_t> open{1, 2, 3, 4};
        std::vector<std::int16_t> order;
        while (!open.empty()) {
            const std::int16_t n = draw(4, open);
            ASSERT_TRUE(open.contains(n)) << n << " was drawn already";
            open.erase(n);
            order.push_back(n);
        }
        ++orders[order];
    }
    ASSERT_EQ(orders.size(), 24u);
    std::vector<int> counts;
    for (const auto& [order, count] : orders) counts.push_back(count);
    // 23 degrees of freedom: 49.7 has a chance of 1 in 1000.
    EXPECT_LT(chiSquare(counts), 49.7);
}

TEST_F(OpenNumberDraw, DrawsTheFirstOfAHundredAndTwentyCardsUniformly) {
    std::set<std::int16_t> all;
    for (std::int16_t n = 1; n <= 120; ++n) all.insert(n);
    std::vector<int> counts(120, 0);
    for (unsigned seed = 0; seed < 12000; ++seed) {
        draws.seed(seed);
        ++counts.at(draw(120, all) - 1);
    }
    // 119 degrees of freedom: 172.5 has a chance of 1 in 1000.
    EXPECT_LT(chiSquare(counts), 172.5);
}

TEST_F(OpenNumberDraw, DrawsOnlyAmongTheOpenNumbersUniformly) {
    const std::set<std::int16_t> open{1, 60, 61, 120};
    std::map<std::int16_t, int> drawn;
    for (unsigned seed = 0; seed < 4000; ++seed) {
        draws.seed(seed);
        ++drawn[draw(120, open)];
    }
    std::vector<int> counts;
    for (const auto& [n, count] : drawn) {
        EXPECT_TRUE(open.contains(n)) << n;
        counts.push_back(count);
    }
    ASSERT_EQ(counts.size(), open.size());
    // 3 degrees of freedom: 16.3 has a chance of 1 in 1000.
    EXPECT_LT(chiSquare(counts), 16.3);
}

TEST_F(OpenNumberDraw, ThrowsAwayOneKeyTypedMeanwhile) {
    terminal.typeAhead(Key::character('x')).typeAhead(Key::character('y'));
    draw(3, {2});
    EXPECT_EQ(console.readKey(), Key::character('y'));
}

}  // namespace
}  // namespace corvalin
