// Fitted weights as the review log keeps them: read back exactly, or not at all.

#include "progress/fsrs/weights_fit.h"

#include <gtest/gtest.h>

#include "support/time_zone.h"

namespace corvalin {
namespace {

TEST(WeightsFit, ReadsBackExactlyWhatItWrote) {
    const testing::ScopedTimeZone zone("Europe/Berlin");
    WeightsFit fit;
    for (std::size_t i = 0; i < kFsrsWeightCount; ++i)
        fit.weights[i] = kFsrs6DefaultWeights[i] * (1 + 1.0 / 3);
    fit.time = std::chrono::sys_seconds(std::chrono::seconds(1772357400));
    fit.cards = 600;
    fit.reviews = 5122;
    fit.defaults = {0.2803217462681411, 0.05432647331568514};
    fit.fitted = {1.0 / 3, 0.1};
    const std::optional<WeightsFit> read = fitOfTexts(weightsText(fit.weights), fitText(fit));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->weights, clampedWeights(fit.weights));
    EXPECT_EQ(read->time, fit.time);
    EXPECT_EQ(read->cards, 600U);
    EXPECT_EQ(read->reviews, 5122U);
    EXPECT_EQ(read->defaults.logLoss, fit.defaults.logLoss);
    EXPECT_EQ(read->defaults.rmseBins, fit.defaults.rmseBins);
    EXPECT_EQ(read->fitted.logLoss, fit.fitted.logLoss);
    EXPECT_EQ(read->fitted.rmseBins, fit.fitted.rmseBins);
    EXPECT_EQ(fitText(fit).substr(0, 31), "time\t2026-03-01T10:30:00+01:00\n");
}

TEST(WeightsFit, TakesOnlyTwentyOneFiniteNumbersAsWeights) {
    const std::string good = weightsText(kFsrs6DefaultWeights);
    EXPECT_EQ(weightsOfText(good), kFsrs6DefaultWeights);
    const std::string twenty = good.substr(0, good.rfind(','));
    for (const std::string& bad :
         {std::string(), twenty, good + ",0.1", good + ",", "," + twenty, twenty + ",nan", twenty + ",inf",
          twenty + ",0.1x", twenty + ", 0.1", twenty + ",1e999"}) {
        EXPECT_FALSE(weightsOfText(bad)) << bad;
    }
    // Held within the bounds the optimiser keeps them in.
    const std::optional<FsrsWeights> wild = weightsOfText("1000," + good.substr(good.find(',') + 1));
    ASSERT_TRUE(wild);
    EXPECT_EQ((*wild)[0], 100.0);
}

}  // namespace
}  // namespace corvalin
