#pragma once

#include "progress/fsrs/fsrs_parameters.h"
#include "progress/fsrs/fsrs_training_set.h"

// How well a set of weights predicts the reviews, measured as the published optimiser measures it.

namespace corvalin {

struct ModelEvaluation {
    double logLoss;   // the mean cross-entropy of the recall predicted: lower is better
    double rmseBins;  // the root mean square gap between predicted and actual recall, over bins
                      // of interval, of number of reviews and of lapses
};

// As the evaluate of the published optimiser's binding measures a training set: its outlier rule,
// then the first-interval items ahead of the others, each weighted by its recency in that order.
ModelEvaluation evaluated(const FsrsWeights& weights, const TrainingSet& set);
// Every item alike and none set aside, as the published optimiser measures the later part of a
// split by time.
ModelEvaluation evaluatedAlike(const FsrsWeights& weights, const TrainingSet& set);

}  // namespace corvalin
