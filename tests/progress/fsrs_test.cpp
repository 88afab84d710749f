// The FSRS-6 scheduler against reference values: those the FSRS authors publish in the tests of
// fsrs-rs, their library in Anki (open-spaced-repetition/fsrs-rs, src/inference.rs), and values
// worked out by hand from the formulas of "The Algorithm" with the default weights, the arithmetic
// shown beside them. fsrs-rs computes in single precision, so its values hold to 1e-4, the
// tolerance of its own tests; the worked values are given to 7 decimals.

#include "progress/fsrs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace corvalin {
namespace {

constexpr double kPublishedTolerance = 1e-4;
constexpr double kWorkedTolerance = 1e-6;

const FsrsScheduler kDefaults;

struct Step {
    Rating rating;
    double elapsedDays;
};

MemoryState stateAfter(const FsrsScheduler& fsrs, const std::vector<Step>& steps) {
    std::optional<MemoryState> state;
    for (const Step& step : steps) state = fsrs.nextState(state, step.rating, step.elapsedDays);
    return *state;
}

// The state a rating is expected to give.
struct RatedState {
    Rating rating;
    double stability;
    double difficulty;
};

void expectState(const MemoryState& actual, double stability, double difficulty, double tolerance) {
    EXPECT_NEAR(actual.stability, stability, tolerance);
    EXPECT_NEAR(actual.difficulty, difficulty, tolerance);
}

// FSRS-5 weights from the fsrs-rs tests. fsrs-rs runs 19 weights through the FSRS-6 formulas with
// w19 = 0 and w20 = 0.5, which gives back the FSRS-5 same-day formula and forgetting curve.
const FsrsScheduler kFsrs5Fitted(FsrsWeights{
    0.6845422,    1.6790825,  4.7349424, 10.042885,  7.4410233,   0.64219797, 1.071918,
    0.0025195254, 1.432437,   0.1544,    0.8692766,  2.0696752,   0.0953,     0.2975,
    2.4691248,    0.19542035, 3.201072,  0.18046261, 0.121442534, 0.0,        0.5});

TEST(FsrsFirstReview, TakesTheInitialStabilityAndDifficultyOfTheRating) {
    // Stability: S0(G) = w[G-1], the published defaults. Difficulty: D0(G) = w4 - e^(w5 (G-1)) + 1:
    //   Again 6.4133 - e^0 + 1 = 6.4133;  Hard 7.4133 - e^0.8334 = 7.4133 - 2.3011293 = 5.1121707;
    //   Good 7.4133 - e^1.6668 = 7.4133 - 5.2951960 = 2.1181040;
    //   Easy 7.4133 - e^2.5002 = 7.4133 - 12.1849307 = -4.7716307, clamped to 1.
    for (const RatedState& c : std::initializer_list<RatedState>{{Rating::Again, 0.212, 6.4133},
                                                                 {Rating::Hard, 1.2931, 5.1121707},
                                                                 {Rating::Good, 2.3065, 2.1181040},
                                                                 {Rating::Easy, 8.2956, 1.0}}) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        expectState(kDefaults.nextState(std::nullopt, c.rating, 0.0), c.stability, c.difficulty,
                    kWorkedTolerance);
    }
}

TEST(FsrsRetrievability, FollowsThePowerCurveWithItsTrainedDecay) {
    // fsrs-rs test_current_retrievability: S = 1 with decay w20 = 0.2.
    FsrsWeights decay02 = kFsrs6DefaultWeights;
    decay02[20] = 0.2;
    const FsrsScheduler fsrs(decay02);
    const MemoryState oneDay{1.0, 5.0};
    EXPECT_DOUBLE_EQ(fsrs.retrievability(oneDay, 0.0), 1.0);
    EXPECT_NEAR(fsrs.retrievability(oneDay, 1.0), 0.9, 1e-12);
    EXPECT_NEAR(fsrs.retrievability(oneDay, 2.0), 0.84028935, 1e-7);
    EXPECT_NEAR(fsrs.retrievability(oneDay, 3.0), 0.7985001, 1e-7);

    // Default decay 0.1542: factor = 0.9^(-1/0.1542) - 1 = 0.9803465;
    // S = 10, t = 30: (1 + 0.9803465 * 3)^-0.1542 = 3.9410395^-0.1542 = e^(-0.1542 * 1.3714445) = 0.8093881.
    EXPECT_NEAR(kDefaults.retrievability({10.0, 5.0}, 30.0), 0.8093881, 1e-7);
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
        EXPECT_EQ(std::round(kDefaults.intervalDays({1.0, 5.0}, c.retention)), c.days) << c.retention;
    }
}

TEST(FsrsInterval, EndsWhereRetrievabilityFallsToTheDesiredRetention) {
    for (const double stability : {0.001, 0.212, 2.3065, 11.9, 365.0, 36500.0}) {
        const MemoryState state{stability, 5.0};
        EXPECT_NEAR(kDefaults.intervalDays(state), stability, 1e-9 * stability);
        EXPECT_NEAR(kDefaults.retrievability(state, kDefaults.intervalDays(state)), 0.9, 1e-12) << stability;
        EXPECT_NEAR(kDefaults.retrievability(state, kDefaults.intervalDays(state, 0.75)), 0.75, 1e-12);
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
    const MemoryState good = kDefaults.nextState(std::nullopt, Rating::Good, 0.0);
    for (const RatedState& c : std::initializer_list<RatedState>{{Rating::Again, 0.7750840, 7.3945027},
                                                                 {Rating::Hard, 2.3065, 4.7528585},
                                                                 {Rating::Good, 2.3065, 2.1112142},
                                                                 {Rating::Easy, 3.9460541, 1.0}}) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        expectState(kDefaults.nextState(good, c.rating, 10.0 / 60 / 24), c.stability, c.difficulty,
                    kWorkedTolerance);
    }
}

const std::vector<Step> kPublishedSequence{{Rating::Again, 0}, {Rating::Good, 0}, {Rating::Good, 1},
                                           {Rating::Good, 3},  {Rating::Good, 8}, {Rating::Good, 21}};

TEST(FsrsSequence, MatchesThePublishedMemoryStateWithAndWithoutTheSameDayFormula) {
    // fsrs-rs test_memory_state: Again, Good the same day, then Good after 1, 3, 8 and 21 days.
    expectState(stateAfter(kDefaults, kPublishedSequence), 53.62691, 6.3574867, kPublishedTolerance);
    // The same with w17 = w18 = w19 = 0, which turns the same-day review into a no-op for stability.
    FsrsWeights frozen = kFsrs6DefaultWeights;
    frozen[17] = frozen[18] = frozen[19] = 0.0;
    expectState(stateAfter(FsrsScheduler(frozen), kPublishedSequence), 53.335106, 6.3574867,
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
    // At retention 0.9 each interval is the stability itself.
    MemoryState state = kDefaults.nextState(std::nullopt, Rating::Good, 0.0);
    for (const MemoryState& expected : std::initializer_list<MemoryState>{
             {11.9091227, 2.1112142}, {49.6558590, 2.1043314}, {173.8208546, 2.0974554}}) {
        state = kDefaults.nextState(state, Rating::Good, kDefaults.intervalDays(state));
        expectState(state, expected.stability, expected.difficulty, kWorkedTolerance);
        EXPECT_NEAR(kDefaults.intervalDays(state), expected.stability, kWorkedTolerance);
    }
}

TEST(FsrsLapse, AgainAfterALongIntervalMatchesThePublishedNextStates) {
    // fsrs-rs test_next_states: Again, Good after 1, 3 and 8 days, then each rating after 21 days.
    const MemoryState before = stateAfter(
        kFsrs5Fitted, {{Rating::Again, 0}, {Rating::Good, 1}, {Rating::Good, 3}, {Rating::Good, 8}});
    for (const RatedState& c : std::initializer_list<RatedState>{{Rating::Again, 2.9691455, 8.000659},
                                                                 {Rating::Hard, 17.091452, 7.6913934},
                                                                 {Rating::Good, 31.722992, 7.382128},
                                                                 {Rating::Easy, 71.7502, 7.0728626}}) {
        SCOPED_TRACE(static_cast<int>(c.rating));
        expectState(kFsrs5Fitted.nextState(before, c.rating, 21), c.stability, c.difficulty,
                    kPublishedTolerance);
    }
}

TEST(FsrsLapse, NeverLeavesMoreThanThePostLapseCap) {
    // A first Again (S 0.212, D 6.4133), then Again after a year:
    //   R = (1 + 0.9803465 * 365 / 0.212)^-0.1542 = 1688.8607^-0.1542 = 0.3179106;
    //   formula 1.4835 * 6.4133^-0.0614 (0.8921650) * (1.212^0.2629 - 1) (0.0518476)
    //           * e^(1.6483 * 0.6820894) (3.0780243) = 0.2112194;
    //   cap 0.212 / e^(0.5425 * 0.0912) = 0.212 / 1.0507204 = 0.2017663, which wins.
    //   D' = 6.4133 + 6.0388 * 3.5867 / 9 = 8.8198960, D'' = 0.999 * 8.8198960 - 0.0047716 = 8.8063045.
    const MemoryState again = kDefaults.nextState(std::nullopt, Rating::Again, 0.0);
    expectState(kDefaults.nextState(again, Rating::Again, 365.0), 0.2017663, 8.8063045, kWorkedTolerance);
}

TEST(FsrsClamps, KeepStabilityWithinItsPublishedBounds) {
    // Same-day Agains shrink stability until it rests at 0.001 days.
    MemoryState state = kDefaults.nextState(std::nullopt, Rating::Again, 0.0);
    for (int i = 0; i < 20; ++i) state = kDefaults.nextState(state, Rating::Again, 0.0);
    EXPECT_DOUBLE_EQ(state.stability, 0.001);
    // An Easy when due on a stability near the top stops at 36500 days.
    EXPECT_DOUBLE_EQ(kDefaults.nextState(MemoryState{36000.0, 1.0}, Rating::Easy, 36000.0).stability,
                     36500.0);
}

TEST(FsrsReplay, GivesTheStepByStepStateAndIsDueOneIntervalAfterTheLastReview) {
    using std::chrono::days;
    using std::chrono::minutes;
    using std::chrono::sys_days;
    const sys_days start{std::chrono::year{2025} / 3 / 1};
    // The published sequence with times: the same-day Good ten minutes after the first Again.
    const std::vector<FsrsReview> log{{start, Rating::Again},
                                      {start + minutes(10), Rating::Good},
                                      {start + minutes(10) + days(1), Rating::Good},
                                      {start + minutes(10) + days(4), Rating::Good},
                                      {start + minutes(10) + days(12), Rating::Good},
                                      {start + minutes(10) + days(33), Rating::Good}};
    const std::optional<Schedule> schedule = kDefaults.replay(log);
    ASSERT_TRUE(schedule);
    const MemoryState stepped = stateAfter(kDefaults, kPublishedSequence);
    expectState(schedule->state, stepped.stability, stepped.difficulty, 1e-12);
    expectState(schedule->state, 53.62691, 6.3574867, kPublishedTolerance);
    // 53.6269029 days = 53 days 15 h 2 min 44 s.
    EXPECT_EQ(schedule->due, log.back().time + days(53) + std::chrono::seconds(15 * 3600 + 2 * 60 + 44));

    const std::optional<Schedule> lenient = kDefaults.replay(log, 0.8);
    ASSERT_TRUE(lenient);
    EXPECT_GT(lenient->due, schedule->due);
}

TEST(FsrsReplay, HasNoScheduleForAnEmptyLog) { EXPECT_FALSE(kDefaults.replay({})); }

}  // namespace
}  // namespace corvalin
