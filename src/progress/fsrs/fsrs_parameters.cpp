#include "progress/fsrs/fsrs_parameters.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

namespace corvalin {
namespace {

constexpr double kLowestRetention = 0.70;
constexpr double kHighestRetention = 0.97;

// The bounds of the published optimiser for one relearning step and the same-day formula on:
// first stabilities from 0.001 to 100 days, difficulty from 1 to 10, and so on.
constexpr std::array<std::pair<double, double>, kFsrsWeightCount> kWeightBounds{{
    {0.001, 100.0}, {0.001, 100.0}, {0.001, 100.0}, {0.001, 100.0}, {1.0, 10.0},  {0.001, 4.0},  {0.001, 4.0},
    {0.001, 0.75},  {0.0, 4.5},     {0.0, 0.8},     {0.001, 3.5},   {0.001, 5.0}, {0.001, 0.25}, {0.001, 0.9},
    {0.0, 4.0},     {0.0, 1.0},     {1.0, 6.0},     {0.0, 2.0},     {0.0, 2.0},   {0.01, 0.8},   {0.1, 0.8},
}};

[[noreturn]] void rejectRetention() {
    throw std::invalid_argument("CORVALIN_RETENTION must be a number from 0.70 to 0.97");
}

}  // namespace

double checkedDesiredRetention(double retention) {
    // Written so that NaN fails too.
    if (!(retention >= kLowestRetention && retention <= kHighestRetention)) rejectRetention();
    return retention;
}

double desiredRetentionOf(std::string_view setting) {
    double retention = 0;
    const char* end = setting.data() + setting.size();
    const auto [stop, error] = std::from_chars(setting.data(), end, retention);
    if (setting.empty() || error != std::errc() || stop != end) rejectRetention();
    return checkedDesiredRetention(retention);
}

FsrsWeights clampedWeights(const FsrsWeights& weights) {
    FsrsWeights clamped{};
    for (std::size_t i = 0; i < kFsrsWeightCount; ++i) {
        clamped[i] = std::clamp(weights[i], kWeightBounds[i].first, kWeightBounds[i].second);
    }
    return clamped;
}

}  // namespace corvalin
