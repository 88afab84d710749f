#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// What FSRS-6 is set with: its 21 weights and the desired retention.

namespace corvalin {

inline constexpr std::size_t kFsrsWeightCount = 21;

// w0 to w20 of the formulas.
using FsrsWeights = std::array<double, kFsrsWeightCount>;

// The published FSRS-6 defaults, fitted to many users' flashcard reviews.
inline constexpr FsrsWeights kFsrs6DefaultWeights{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                                  0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                                  1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double kDefaultDesiredRetention = 0.9;

struct FsrsParameters {
    FsrsWeights weights = kFsrs6DefaultWeights;  // the defaults, or those fitted to the user's reviews
    double desiredRetention = kDefaultDesiredRetention;  // the chance of recall at which a card falls due
};

// The desired retention when it lies from 0.70 to 0.97: below, too much is forgotten; above, the
// reviews never end. Throws std::invalid_argument, whose text tells the user, otherwise.
double checkedDesiredRetention(double retention);
// The desired retention from its setting (CORVALIN_RETENTION), such as "0.85"; throws as above.
double desiredRetentionOf(std::string_view setting);

// The weights held within the bounds the published optimiser keeps every weight in, with the
// same-day formula in use.
FsrsWeights clampedWeights(const FsrsWeights& weights);

}  // namespace corvalin
