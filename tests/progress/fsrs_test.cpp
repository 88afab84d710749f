// The FSRS-6 scheduler against reference values: the tables of the published scheduler ts-fsrs
// (fixtures/, made by scripts/fsrs-reference/scheduler_table.mjs), the values the FSRS authors
// publish in the tests of fsrs-rs, their library in Anki (open-spaced-repetition/fsrs-rs,
// src/inference.rs), and values worked out by hand from the formulas of "The Algorithm" with
// the default weights, the arithmetic shown beside them. fsrs-rs computes in single precision,
// so its values hold to 1e-4, the tolerance of its own tests; the worked values are given to
// 7 decimals.

#include "progress/fsrs/fsrs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvalin {
namespace {

constexpr double kPublishedTolerance = 1e-4;
constexpr double kWorkedTolerance = 1e-6;

const FsrsScheduler kDefaults;
const FsrsFormulas<double, SchedulingArithmetic> kDefaultFormulas(kFsrs6DefaultWeights);

CardState stateAfter(const FsrsScheduler& fsrs, const std::vector<DayReview>& reviews) {
    return *fsrs.replay(reviews);
}

// The state a rating is expected to give, and in how many days the card is due.
struct RatedState {
    Rating rating;
    double stability;
    double difficulty;
    int dueInDays;
};

void expectState(const CardState& actual, double stability, double difficulty, double tolerance) {
    EXPECT_NEAR(actual.stability, stability, tolerance);
    EXPECT_NEAR(actual.difficulty, difficulty, tolerance);
}

FsrsScheduler schedulerWith(const FsrsWeights& weights) { return FsrsScheduler({weights}); }

// FSRS-5 weights from the fsrs-rs tests. fsrs-rs runs 19 weights through the FSRS-6 formulas with
// w19 = 0 and w20 = 0.5, which gives back the FSRS-5 same-day formula and forgetting curve.
const FsrsScheduler kFsrs5Fitted =
    schedulerWith({0.6845422,    1.6790825,  4.7349424, 10.042885,  7.4410233,   0.64219797, 1.071918,
                   0.0025195254, 1.432437,   0.1544,    0.8692766,  2.0696752,   0.0953,     0.2975,
                   2.4691248,    0.19542035, 3.201072,  0.18046261, 0.121442534, 0.0,        0.5});

TEST(FsrsFirstReview, TakesTheInitialStabilityAndDifficultyOfTheRating) {
    // Stability: S0(G) = w[G-1], the published defaults. Difficulty: D0(G) = w4 - e^(w5 (G-1)) + 1:
    //   Again 6.4133 - e^0 + 1 = 6.4133;  Hard 7.4133 - e^0.8334 = 7.4133 - 2.3011293 = 5.1121707;
    //   Good 7.4133 - e^1.6668 = 7.4133 - 5.2951960 = 2.1181040;
    //   Easy 7.4133 - e^2.5002 = 7.4133 - 12.1849307 = -4.7716307, clamped to 1.
    // Due after S days rounded, at least one; Again the same day.
    for (const RatedState& c : std::initializer_list<RatedState>{{Rating::Again, 0.212, 6.4133, 0},
                                                                 {Rating::Hard, 1.2931, 5.1121707, 1},
                                                                 {Rating::Good, 2.3065, 2.1181040, 2},
                                                                 {Rating::Easy, 8.2956, 1.0, 8}}) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        const CardState card = kDefaults.review(std::nullopt, {100, c.rating});
        expectState(card, c.stability, c.difficulty, kWorkedTolerance);
        EXPECT_EQ(card.lastReview, 100);
        EXPECT_EQ(card.due, 100 + c.dueInDays);
        EXPECT_EQ(card.reviews, 1);
        EXPECT_EQ(card.lapses, 0);
    }
}

TEST(FsrsRetrievability, FollowsThePowerCurveWithItsTrainedDecay) {
    // fsrs-rs test_current_retrievability: S = 1 with decay w20 = 0.2.
    FsrsWeights decay02 = kFsrs6DefaultWeights;
    decay02[20] = 0.2;
    const FsrsScheduler fsrs = schedulerWith(decay02);
    const CardState oneDay{1.0, 5.0, 10, 11};
    EXPECT_DOUBLE_EQ(fsrs.retrievability(oneDay, 10), 1.0);
    EXPECT_NEAR(fsrs.retrievability(oneDay, 11), 0.9, 1e-12);
    EXPECT_NEAR(fsrs.retrievability(oneDay, 12), 0.84028935, 1e-7);
    EXPECT_NEAR(fsrs.retrievability(oneDay, 13), 0.7985001, 1e-7);

    // Default decay 0.1542: factor = 0.9^(-1/0.1542) - 1 = 0.9803465;
    // S = 10, t = 30: (1 + 0.9803465 * 3)^-0.1542 = 3.9410395^-0.1542 = e^(-0.1542 * 1.3714445) = 0.8093881.
    EXPECT_NEAR(kDefaults.retrievability({10.0, 5.0, 0, 10}, 30), 0.8093881, 1e-7);
}

TEST(FsrsInterval, MatchesThePublishedIntervalsForEachDesiredRetention) {
    // fsrs-rs test_next_interval: S = 1, rounded to whole days. (Its 0.1 entry, 3116766, is a
    // single-precision figure; in double precision it is 3116769.)
    struct Case {
        double retention;
        double days;
    };
    for (const Case& c : {Case{0.2, 34793}, Case{0.3, 2508}, Case{0.4, 387}, Case{0.5, 90}, Case{0.6, 27},
                          Case{0.7, 9}, Case{0.8, 3}, Case{0.9, 1}}) {
        EXPECT_EQ(std::round(kDefaultFormulas.intervalFactor(c.retention)), c.days) << c.retention;
    }
}

TEST(FsrsInterval, EndsWhereRetrievabilityFallsToTheDesiredRetention) {
    for (const double stability : {0.001, 0.212, 2.3065, 11.9, 365.0, 36500.0}) {
        const MemoryState state{stability, 5.0};
        EXPECT_NEAR(stability * kDefaultFormulas.intervalFactor(0.9), stability, 1e-9 * stability);
        EXPECT_NEAR(kDefaultFormulas.retrievability(state, stability * kDefaultFormulas.intervalFactor(0.9)),
                    0.9, 1e-12)
            << stability;
        EXPECT_NEAR(kDefaultFormulas.retrievability(state, stability * kDefaultFormulas.intervalFactor(0.75)),
                    0.75, 1e-12);
    }
}

TEST(FsrsSameDayReview, UsesTheShortTermFormulaAndAPassNeverLowersStability) {
    // After a first Good (S = 2.3065, D = 2.1181040), again the same day:
    //   SInc = e^(w17 (G - 3 + w18)) S^-w19, S^-w19 = 2.3065^-0.0658 = 0.9464936;
    //   Again e^(0.5425 * -1.9088) = 0.3550403 -> SInc 0.3360433, S = 0.7750840;
    //   Hard  e^(0.5425 * -0.9088) = 0.6107766 -> SInc 0.5780961, raised to 1: S = 2.3065;
    //   Good  e^(0.5425 *  0.0912) = 1.0507204 -> SInc 0.9945001, raised to 1: S = 2.3065;
    //   Easy  e^(0.5425 *  1.0912) = 1.8075566 -> SInc 1.7108407, S = 3.9460541.
    // Difficulty: D' = D - w6 (G - 3) (10 - D) / 9, then D'' = w7 D0(4) + (1 - w7) D' with the
    // unclamped D0(4) = -4.7716307, so D'' = 0.999 D' - 0.0047716:
    //   Again D' = 2.1181040 + 6.0388 * 7.8818960 / 9 = 7.4066811, D'' = 7.3945027;
    //   Hard  D' = 2.1181040 + 3.0194 * 7.8818960 / 9 = 4.7623925, D'' = 4.7528585;
    //   Good  D' = 2.1181040, D'' = 2.1112142;
    //   Easy  D' = 2.1181040 - 3.0194 * 7.8818960 / 9 = -0.5261846, D'' = -0.5304300, clamped to 1.
    // Intervals: Hard 2 days; Good, which must be longer than Hard, 3; Easy 3.946 rounds to 4.
    const CardState good = kDefaults.review(std::nullopt, {100, Rating::Good});
    for (const RatedState& c : std::initializer_list<RatedState>{{Rating::Again, 0.7750840, 7.3945027, 0},
                                                                 {Rating::Hard, 2.3065, 4.7528585, 2},
                                                                 {Rating::Good, 2.3065, 2.1112142, 3},
                                                                 {Rating::Easy, 3.9460541, 1.0, 4}}) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        const CardState card = kDefaults.review(good, {100, c.rating});
        expectState(card, c.stability, c.difficulty, kWorkedTolerance);
        EXPECT_EQ(card.due, 100 + c.dueInDays);
        EXPECT_EQ(card.reviews, 2);
        EXPECT_EQ(card.lapses, c.rating == Rating::Again ? 1 : 0);
    }
}

// fsrs-rs test_memory_state: Again, Good the same day, then Good after 1, 3, 8 and 21 days.
const std::vector<DayReview> kPublishedSequence{{0, Rating::Again}, {0, Rating::Good},  {1, Rating::Good},
                                                {4, Rating::Good},  {12, Rating::Good}, {33, Rating::Good}};

TEST(FsrsSequence, MatchesThePublishedMemoryStateWithAndWithoutTheSameDayFormula) {
    expectState(stateAfter(kDefaults, kPublishedSequence), 53.62691, 6.3574867, kPublishedTolerance);
    // The same with w17 = w18 = w19 = 0, which turns the same-day review into a no-op for stability.
    FsrsWeights frozen = kFsrs6DefaultWeights;
    frozen[17] = frozen[18] = frozen[19] = 0.0;
    expectState(stateAfter(schedulerWith(frozen), kPublishedSequence), 53.335106, 6.3574867,
                kPublishedTolerance);
}

TEST(FsrsSequence, GoodGoodGoodEachWhenDueGrowsAsWorkedOut) {
    // Each review when due, at R = 0.9: S' = S (1 + e^w8 (11 - D) S^-w9 (e^(w10 * 0.1) - 1)) with
    // e^1.8722 = 6.5025864 and e^0.0796 - 1 = 0.0828538; Good leaves D' = D, so D'' = 0.999 D - 0.0047716.
    //   S 2.3065:     6.5025864 * 8.8818960 * 2.3065^-0.1666 (0.8700254) * 0.0828538 = 4.1632875
    //                 -> S 11.9091227, D 2.1112142;
    //   S 11.9091227: 6.5025864 * 8.8887858 * 0.6618483 * 0.0828538 = 3.1695648 -> S 49.6558590, D 2.1043314;
    //   S 49.6558590: 6.5025864 * 8.8956686 * 0.5217366 * 0.0828538 = 2.5005105
    //                 -> S 173.8208546, D 2.0974554.
    // The formulas take the elapsed time as it comes; the scheduler gives them whole days.
    MemoryState state = kDefaultFormulas.first(Rating::Good);
    for (const MemoryState& expected : std::initializer_list<MemoryState>{
             {11.9091227, 2.1112142}, {49.6558590, 2.1043314}, {173.8208546, 2.0974554}}) {
        state = kDefaultFormulas.next(state, Rating::Good, state.stability);
        EXPECT_NEAR(state.stability, expected.stability, kWorkedTolerance);
        EXPECT_NEAR(state.difficulty, expected.difficulty, kWorkedTolerance);
    }
}

TEST(FsrsLapse, AgainAfterALongIntervalMatchesThePublishedNextStates) {
    // fsrs-rs test_next_states: Again, Good after 1, 3 and 8 days, then each rating after 21 days.
    const std::vector<DayReview> before{
        {0, Rating::Again}, {1, Rating::Good}, {4, Rating::Good}, {12, Rating::Good}};
    for (const RatedState& c : std::initializer_list<RatedState>{{Rating::Again, 2.9691455, 8.000659, 0},
                                                                 {Rating::Hard, 17.091452, 7.6913934, 17},
                                                                 {Rating::Good, 31.722992, 7.382128, 32},
                                                                 {Rating::Easy, 71.7502, 7.0728626, 72}}) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        const CardState card = kFsrs5Fitted.review(stateAfter(kFsrs5Fitted, before), {33, c.rating});
        expectState(card, c.stability, c.difficulty, kPublishedTolerance);
        EXPECT_EQ(card.due, 33 + c.dueInDays);
    }
}

TEST(FsrsLapse, NeverLeavesMoreThanThePostLapseCap) {
    // A first Again (S 0.212, D 6.4133), then Again after a year:
    //   R = (1 + 0.9803465 * 365 / 0.212)^-0.1542 = 1688.8607^-0.1542 = 0.3179106;
    //   formula 1.4835 * 6.4133^-0.0614 (0.8921650) * (1.212^0.2629 - 1) (0.0518476)
    //           * e^(1.6483 * 0.6820894) (3.0780243) = 0.2112194;
    //   cap 0.212 / e^(0.5425 * 0.0912) = 0.212 / 1.0507204 = 0.2017663, which wins.
    //   D' = 6.4133 + 6.0388 * 3.5867 / 9 = 8.8198960, D'' = 0.999 * 8.8198960 - 0.0047716 = 8.8063045.
    const CardState card = stateAfter(kDefaults, {{0, Rating::Again}, {365, Rating::Again}});
    expectState(card, 0.2017663, 8.8063045, kWorkedTolerance);
    EXPECT_EQ(card.due, 365);
    EXPECT_EQ(card.lapses, 1);
}

TEST(FsrsClamps, KeepStabilityWithinItsPublishedBounds) {
    // Same-day Agains shrink stability until it rests at 0.001 days.
    std::vector<DayReview> agains(21, DayReview{7, Rating::Again});
    EXPECT_DOUBLE_EQ(stateAfter(kDefaults, agains).stability, 0.001);
    // An Easy when due on a stability near the top stops at 36500 days. Its interval, kept longer
    // than Good's, which is kept longer than Hard's, goes two days past the longest, as the
    // reference's does.
    const CardState easy = kDefaults.review(CardState{36000.0, 1.0, 0, 36000, 5, 0}, {36000, Rating::Easy});
    EXPECT_DOUBLE_EQ(easy.stability, 36500.0);
    EXPECT_EQ(easy.due, 36000 + kMaxIntervalDays + 2);
}

TEST(FsrsReplay, GivesTheStepByStepStateAndIsDueOneWholeIntervalAfterTheLastReview) {
    std::optional<CardState> stepped;
    for (const DayReview& review : kPublishedSequence) stepped = kDefaults.review(stepped, review);
    const std::optional<CardState> replayed = kDefaults.replay(kPublishedSequence);
    ASSERT_TRUE(replayed);
    expectState(*replayed, stepped->stability, stepped->difficulty, 0.0);
    // 53.6269 days of stability are due after 54 days; at 0.8, 3.316 times as long: 178 days.
    EXPECT_EQ(replayed->due, 33 + 54);
    EXPECT_EQ(replayed->reviews, 6);
    EXPECT_EQ(replayed->lapses, 0);  // the first review is no lapse
    EXPECT_EQ(FsrsScheduler({kFsrs6DefaultWeights, 0.8}).replay(kPublishedSequence)->due, 33 + 178);
}

// A clock that ran ahead gave a review a day still to come; the next, on the real day, is taken
// with no time elapsed and schedules the card from its own day, so the card is not hidden.
TEST(FsrsReplay, HasNoStateForNoReviewsAndTakesAReviewDatedBackWithNoTimeElapsed) {
    EXPECT_FALSE(kDefaults.replay({}));
    const CardState good = kDefaults.review(std::nullopt, {50, Rating::Good});
    const CardState sameDay = kDefaults.review(good, {50, Rating::Easy});
    const CardState datedBack = kDefaults.review(good, {45, Rating::Easy});
    expectState(datedBack, sameDay.stability, sameDay.difficulty, 0.0);
    EXPECT_EQ(datedBack.lastReview, 45);
    EXPECT_EQ(datedBack.due, sameDay.due - 5);
    const CardState forgotten = kDefaults.review(good, {45, Rating::Again});
    EXPECT_EQ(forgotten.due, 45);
}

TEST(FsrsRetention, IsANumberFrom070To097) {
    for (const std::string_view text : {"0.7", "0.70", "0.9", "0.97", "0.85"}) {
        EXPECT_NO_THROW(desiredRetentionOf(text)) << text;
    }
    EXPECT_DOUBLE_EQ(desiredRetentionOf("0.85"), 0.85);
    for (const std::string_view text :
         {"", "0.69", "0.971", "1", "90", "0.9 ", " 0.9", "0.9x", "nan", "abc"}) {
        try {
            desiredRetentionOf(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const std::invalid_argument& problem) {
            EXPECT_STREQ(problem.what(), "CORVALIN_RETENTION must be a number from 0.70 to 0.97");
        }
    }
    EXPECT_THROW(FsrsScheduler({kFsrs6DefaultWeights, 0.5}), std::invalid_argument);
}

// One step of a reference table.
struct ReferenceStep {
    double retention = 0;
    int history = 0;
    int review = 0;
    DayReview given{};
    double stability = 0;
    double difficulty = 0;
    std::optional<double> retrievability;  // none at a first review
    int interval = 0;
    int lapses = 0;
};

std::vector<ReferenceStep> referenceTable(const std::string& name) {
    std::ifstream in(std::string(CORVALIN_FIXTURES) + "/" + name);
    std::string line;
    if (!std::getline(in, line)) throw std::runtime_error("no table " + name);
    std::vector<ReferenceStep> steps;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ReferenceStep step;
        int rating = 0;
        std::string recall;
        fields >> step.retention >> step.history >> step.review >> step.given.day >> rating >>
            step.stability >> step.difficulty >> recall >> step.interval >> step.lapses;
        if (!fields) throw std::runtime_error(name + ": unreadable line " + line);
        step.given.rating = static_cast<Rating>(rating);
        if (recall != "-") step.retrievability = std::stod(recall);
        steps.push_back(step);
    }
    return steps;
}

void expectRelativelyNear(double actual, double expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::abs(expected)) << what;
}

TEST(FsrsReference, EveryStepOfRandomHistoriesEqualsThePublishedScheduler) {
    for (const char* table : {"fsrs_reference.tsv", "fsrs_reference_retentions.tsv"}) {
        const std::vector<ReferenceStep> steps = referenceTable(table);
        ASSERT_GT(steps.size(), 1000U) << table;
        std::optional<CardState> card;
        for (const ReferenceStep& step : steps) {
            SCOPED_TRACE(std::string(table) + " history " + std::to_string(step.history) + " review " +
                         std::to_string(step.review));
            const FsrsScheduler fsrs({kFsrs6DefaultWeights, step.retention});
            if (step.review == 0) card.reset();
            ASSERT_EQ(card.has_value(), step.retrievability.has_value());
            if (card)
                expectRelativelyNear(fsrs.retrievability(*card, step.given.day), *step.retrievability, "R");
            card = fsrs.review(card, step.given);
            expectRelativelyNear(card->stability, step.stability, "S");
            expectRelativelyNear(card->difficulty, step.difficulty, "D");
            // The reference's interval, but for Again, which the program asks again at once.
            EXPECT_EQ(card->due, step.given.day + (step.given.rating == Rating::Again ? 0 : step.interval));
            EXPECT_EQ(card->lapses, step.lapses);
            EXPECT_EQ(card->reviews, step.review + 1);
        }
    }
}

}  // namespace
}  // namespace corvalin
