// The optimiser against the published one: the loss, gradient, bounds and pre-training values of
// the fsrs-rs tests (open-spaced-repetition/fsrs-rs, src/training.rs, parameter_clipper.rs and
// parameter_initialization.rs, single precision, so to 1e-4 as there), gradients against finite
// differences, and a fit to a simulated learner against the figures the published optimiser
// gives for the same reviews (fixtures/fsrs_optimizer_reference.tsv, made by
// scripts/fsrs-reference/optimizer_figures.mjs).

#include "progress/fsrs/fsrs_optimizer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "progress/fsrs/fsrs_card_loss.h"
#include "progress/fsrs/fsrs_pretraining.h"
#include "progress/fsrs/fsrs_review_table.h"
#include "review_simulation.h"
#include "support/time_zone.h"

namespace corvalin {
namespace {

constexpr double kPublishedTolerance = 1e-4;

// Cards as columns of review days and ratings, each followed by the one review it predicts.
struct CardColumn {
    std::vector<int> days;  // elapsed days of each review
    std::vector<int> ratings;
    int predictedDays;
    Rating predicted;
};

TrainingSet trainingSetOf(const std::vector<CardColumn>& columns) {
    TrainingSet set;
    for (const CardColumn& column : columns) {
        CardReviews reviews;
        for (std::size_t k = 0; k < column.days.size(); ++k) {
            reviews.push_back({static_cast<Rating>(column.ratings[k]), column.days[k]});
        }
        reviews.push_back({column.predicted, column.predictedDays});
        set.items.push_back(
            {static_cast<std::uint32_t>(set.cards.size()), static_cast<std::uint32_t>(reviews.size())});
        set.cards.push_back(std::move(reviews));
    }
    return set;
}

// fsrs-rs test_loss_and_grad: four cards of six reviews, with same-day reviews, lapses, Hard
// and Easy, each predicting one more.
const TrainingSet kPublishedBatch = trainingSetOf({
    {{0, 0, 0, 0, 1, 3}, {1, 3, 1, 4, 3, 2}, 4, Rating::Good},
    {{0, 0, 0, 1, 3, 6}, {2, 4, 4, 3, 1, 3}, 11, Rating::Good},
    {{0, 0, 0, 1, 3, 6}, {3, 2, 4, 3, 3, 3}, 12, Rating::Good},
    {{0, 0, 1, 3, 5, 12}, {4, 4, 3, 3, 3, 4}, 23, Rating::Again},
});

std::vector<CardTargets> everyItemOnce(const TrainingSet& set) {
    std::vector<WeightedItem> items;
    for (std::size_t i = 0; i < set.items.size(); ++i) items.push_back({i, 1.0});
    return targetsByCard(set, items);
}

TEST(FsrsGradient, EqualsThePublishedOneAndTheFiniteDifferences) {
    const std::vector<CardTargets> cards = everyItemOnce(kPublishedBatch);
    FsrsWeights gradient{};
    EXPECT_NEAR(cardsLossAndGradient(kFsrs6DefaultWeights, kPublishedBatch, cards, gradient), 4.0466027,
                kPublishedTolerance);
    const FsrsWeights published{
        -0.095688485,  -0.0051607806, -0.0012249565, 0.007462064, 0.03650761,   -0.082112335, 0.0593964,
        -2.1474836,    0.57626534,    -2.8751316,    0.7154875,   -0.028993709, 0.0099172965, -0.2189217,
        -0.0017800558, -0.089381434,  0.299141,      0.068104014, -0.011605468, -0.25398168,  0.27700496};
    for (std::size_t i = 0; i < kFsrsWeightCount; ++i)
        EXPECT_NEAR(gradient[i], published[i], kPublishedTolerance) << i;

    // Elsewhere too: weights far from the defaults, where other branches and clamps are taken.
    const FsrsWeights elsewhere{0.5, 0.9,  3.0, 12.0, 5.0, 0.5, 2.0, 0.1, 1.5, 0.3, 1.2,
                                1.8, 0.15, 0.4, 2.0,  0.4, 2.5, 0.7, 0.3, 0.2, 0.3};
    for (const FsrsWeights& at : {kFsrs6DefaultWeights, elsewhere}) {
        cardsLossAndGradient(at, kPublishedBatch, cards, gradient);
        for (std::size_t i = 0; i < kFsrsWeightCount; ++i) {
            constexpr double kStep = 1e-6;
            FsrsWeights up = at;
            FsrsWeights down = at;
            up[i] += kStep;
            down[i] -= kStep;
            const double difference =
                (cardsLoss(up, kPublishedBatch, cards) - cardsLoss(down, kPublishedBatch, cards)) /
                (2 * kStep);
            EXPECT_NEAR(gradient[i], difference, 1e-6 + 1e-5 * std::abs(difference)) << i;
        }
    }
}

TEST(FsrsWeightBounds, HoldEveryWeightWhereThePublishedOptimiserHoldsIt) {
    // fsrs-rs test_parameter_clipper_works, its first nine weights; the rest at their bounds.
    FsrsWeights wild{0.0, -1000.0, 1000.0, 0.0, 1000.0, -1000.0, 1.0, 0.25, -0.1};
    for (std::size_t i = 9; i < kFsrsWeightCount; ++i) wild[i] = i % 2 == 0 ? 1e9 : -1e9;
    const FsrsWeights clamped = clampedWeights(wild);
    const FsrsWeights expected{0.001, 0.001, 100.0, 0.001, 10.0, 0.001, 1.0, 0.25, 0.0,  0.0, 3.5,
                               0.001, 0.25,  0.001, 4.0,   0.0,  6.0,   0.0, 2.0,  0.01, 0.8};
    EXPECT_EQ(clamped, expected);
    EXPECT_EQ(clampedWeights(kFsrs6DefaultWeights), kFsrs6DefaultWeights);
}

TEST(FsrsPretraining, FitsAndFillsTheFirstStabilitiesAsPublished) {
    // fsrs-rs test_search_parameters: first rating Again, the recall of the first five intervals.
    const std::vector<FirstIntervalRecall> again{{1, 0.86666667, 435},
                                                 {2, 0.90721649, 97},
                                                 {3, 0.73015873, 63},
                                                 {4, 0.76315789, 38},
                                                 {5, 0.67857143, 28}};
    EXPECT_NEAR(fittedFirstStability(again, kFsrs6DefaultWeights[0], 0.94302857), 0.7355089,
                kPublishedTolerance);

    // fsrs-rs test_smooth_and_fill: Hard worked out between Again and Good; Hard alone scales
    // the defaults.
    struct Case {
        std::array<std::optional<double>, 4> fitted;
        std::array<int, 4> counts;
        std::array<double, 4> expected;
    };
    for (const Case& c : {Case{{0.4, std::nullopt, 2.3, 10.9}, {1, 1, 1, 1}, {0.4, 1.1227008, 2.3, 10.9}},
                          Case{{std::nullopt, 0.35, std::nullopt, std::nullopt},
                               {0, 1, 0, 0},
                               {0.05738148, 0.35, 0.6242943, 2.2453482}},
                          // Out of order: the rating with fewer items gives way.
                          Case{{3.0, 1.0, 4.0, 9.0}, {5, 10, 10, 10}, {1.0, 1.0, 4.0, 9.0}}}) {
        const auto filled = filledFirstStabilities(c.fitted, c.counts);
        ASSERT_TRUE(filled);
        for (std::size_t r = 0; r < 4; ++r)
            EXPECT_NEAR((*filled)[r], c.expected[r], kPublishedTolerance) << r;
    }
    EXPECT_FALSE(filledFirstStabilities({}, {}));
}

TEST(FsrsOutliers, SetAsideTheRareAndTheFarFirstIntervalsWithTheirCards) {
    // First rating Good: 30 cards first reviewed again after a day, 30 after three days, 2
    // after seven (too rare) and 10 after 200 (too far); each card has one more review.
    std::vector<CardColumn> columns;
    for (const auto& [interval, cards] :
         std::initializer_list<std::pair<int, int>>{{1, 30}, {3, 30}, {7, 2}, {200, 10}}) {
        for (int n = 0; n < cards; ++n) columns.push_back({{0, interval}, {3, 3}, 5, Rating::Good});
    }
    TrainingSet set = trainingSetOf(columns);
    // Each card's item of its first interval as well.
    for (std::uint32_t card = 0; card < set.cards.size(); ++card) set.items.push_back({card, 2});
    const OutlierVerdict verdict = judgeOutliers(set);
    for (std::size_t i = 0; i < set.items.size(); ++i) {
        const int interval = set.cards[set.items[i].card][1].elapsedDays;
        EXPECT_EQ(verdict.kept[i], interval == 1 || interval == 3) << i;
    }
    EXPECT_EQ(verdict.firstIntervals.size(), 60U);
}

// The simulated learner the fixture's case "test" is of, read back as `optimize --from` reads it.
class FsrsFitTest : public ::testing::Test {
protected:
    static TrainingSet simulated() {
        std::stringstream table;
        bench::writeReviewTable(table, bench::simulatedReviews(bench::namedLearner("test")));
        return readReviewTable(table, ReviewCalendar(4));
    }

    testing::ScopedTimeZone utc_{"UTC"};
};

TEST_F(FsrsFitTest, FitsASimulatedLearnerAsWellAsThePublishedOptimiser) {
    const TrainingSet set = simulated();
    const auto reference =
        bench::referenceFigures(std::string(CORVALIN_FIXTURES) + "/fsrs_optimizer_reference.tsv", "test");
    ASSERT_EQ(std::to_string(set.reviewCount()), reference.at("reviews"));
    ASSERT_EQ(std::to_string(set.items.size()), reference.at("items"));

    // Measured as the reference's evaluate measures it, to its single precision.
    const ModelEvaluation defaults = evaluated(kFsrs6DefaultWeights, set);
    EXPECT_NEAR(defaults.logLoss, std::stod(reference.at("defaults_log_loss")), 1e-6);
    EXPECT_NEAR(defaults.rmseBins, std::stod(reference.at("defaults_rmse_bins")), 1e-6);

    const FsrsWeights fitted = fittedWeights(set);
    const ModelEvaluation ours = evaluated(fitted, set);
    EXPECT_LE(ours.logLoss, 1.01 * std::stod(reference.at("reference_log_loss")));
    EXPECT_LE(ours.rmseBins, 1.01 * std::stod(reference.at("reference_rmse_bins")));
    EXPECT_LT(ours.logLoss, defaults.logLoss);
    EXPECT_EQ(clampedWeights(fitted), fitted);
    // The same reviews, the same weights.
    EXPECT_EQ(fittedWeights(set), fitted);
}

TEST_F(FsrsFitTest, KeepsWeightsThatBeatTheDefaultsOnTheLaterReviews) {
    const TrainingSet set = simulated();
    std::vector<double> progress;
    const Optimization found = optimize(set, {[&](double done) { progress.push_back(done); }});
    EXPECT_EQ(found.cards, 600U);
    EXPECT_EQ(found.reviews, set.reviewCount());
    EXPECT_EQ(found.items, set.items.size());
    EXPECT_EQ(found.weights, fittedWeights(set));
    EXPECT_LT(found.fitted.logLoss, found.defaults.logLoss);
    ASSERT_TRUE(found.heldOut);
    EXPECT_EQ(found.heldOut->items, set.items.size() / 5);
    EXPECT_LT(found.heldOut->fitted.logLoss, found.heldOut->defaults.logLoss);
    EXPECT_TRUE(found.kept);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0);
    EXPECT_NEAR(progress.back(), 1.0, 1e-12);
}

TEST_F(FsrsFitTest, KeepsNoWeightsThatLoseToTheDefaultsOnTheLaterReviews) {
    // The later fifth of the reviews turned round, recalled for forgotten and forgotten for
    // recalled: weights that learnt the earlier ones well are wrong there, more than the defaults.
    TrainingSet set = simulated();
    for (std::size_t i = set.items.size() - set.items.size() / 5; i < set.items.size(); ++i) {
        FsrsReview& predicted = set.cards[set.items[i].card][set.items[i].length - 1];
        predicted.rating = predicted.rating == Rating::Again ? Rating::Good : Rating::Again;
    }
    const Optimization found = optimize(set);
    ASSERT_TRUE(found.heldOut);
    EXPECT_GT(found.heldOut->fitted.logLoss, found.heldOut->defaults.logLoss);
    EXPECT_FALSE(found.kept);
}

TEST_F(FsrsFitTest, StopsWhenAskedAndSaysWhenThereAreTooFewReviews) {
    const TrainingSet set = simulated();
    std::atomic<bool> stop = false;
    EXPECT_THROW(fittedWeights(set, {[&](double) { stop = true; }, &stop}), OptimizationStopped);

    // Fewer than 20 first intervals after a rating are all rare by the published rule.
    const TrainingSet few = set.withItems({set.items.begin(), set.items.begin() + 50});
    try {
        optimize(few);
        ADD_FAILURE() << "fitted to fifty reviews";
    } catch (const TooFewReviews& problem) {
        EXPECT_STREQ(
            problem.what(),
            "Too few reviews to fit: 50 come a day or more after an earlier review of their card, 0 of "
            "them of cards whose first interval is common enough to learn from, and at least 8 of those "
            "are needed.");
    }
}

}  // namespace
}  // namespace corvalin
