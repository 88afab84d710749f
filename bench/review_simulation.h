#pragma once

// A simulated learner, for measuring the optimiser where the truth is known: cards learnt over a
// simulated year, each review asked on the day the scheduler (default weights) makes it due, or
// a few days late, and recalled with the chance FSRS-6 gives under the learner's own weights.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "progress/fsrs/fsrs_parameters.h"
#include "progress/fsrs/fsrs_training_set.h"

namespace corvalin::bench {

struct SimulatedLearner {
    FsrsWeights memory;  // the weights the learner's memory follows
    int cards = 0;
    int days = 365;
    std::uint64_t seed = 1;
};

// A learner of verses, whose memory differs from the default weights: slower to grasp a verse
// at first, surer of one once it is known.
inline constexpr FsrsWeights kVerseLearnerWeights{0.35, 0.9,  3.2,  12.0, 5.8, 0.6,  2.2,
                                                  0.02, 1.6,  0.12, 1.1,  1.9, 0.09, 0.35,
                                                  1.9,  0.45, 2.4,  0.35, 0.2, 0.08, 0.25};

// The learner's reviews, in time order, the days starting at 4 a.m. UTC.
std::vector<TimedReview> simulatedReviews(const SimulatedLearner& learner);

// The reviews as a table for `corvalin optimize --from` and for the reference's script.
void writeReviewTable(std::ostream& out, const std::vector<TimedReview>& reviews);

// The learners the test and the benchmark measure, by name: "test" (about 10,000 reviews) and
// "bench" (about 100,000).
SimulatedLearner namedLearner(std::string_view name);

// The figures the published optimiser gave for a named learner's reviews, as
// scripts/fsrs-reference/optimizer_figures.mjs records them in `fixture`: figure name to value.
std::map<std::string, std::string> referenceFigures(const std::string& fixture, std::string_view name);

}  // namespace corvalin::bench
