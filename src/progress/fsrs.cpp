#include "progress/fsrs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace corvalin {
namespace {

// The FSRS-6 reference model keeps every stability and difficulty within these.
constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500.0;
constexpr double kMinDifficulty = 1.0;
constexpr double kMaxDifficulty = 10.0;

double gradeOf(Rating rating) { return static_cast<double>(rating); }

// D0(G) = w4 - e^(w5 (G - 1)) + 1. Left unclamped here, because mean reversion aims at D0(Easy)
// as the formula gives it.
double initialDifficulty(const FsrsWeights& w, Rating rating) {
    return w[4] - std::exp(w[5] * (gradeOf(rating) - 1.0)) + 1.0;
}

// The step -w6 (G - 3) shrinks linearly as D nears 10, then w7 pulls the result towards D0(Easy).
double nextDifficulty(const FsrsWeights& w, double difficulty, Rating rating) {
    const double step = -w[6] * (gradeOf(rating) - 3.0);
    const double damped = difficulty + step * (10.0 - difficulty) / 9.0;
    const double reverted = w[7] * initialDifficulty(w, Rating::Easy) + (1.0 - w[7]) * damped;
    return std::clamp(reverted, kMinDifficulty, kMaxDifficulty);
}

// S' = S e^(w17 (G - 3 + w18)) S^-w19: small stabilities grow faster. A pass never lowers it.
double sameDayStability(const FsrsWeights& w, double stability, Rating rating) {
    const double increase = std::exp(w[17] * (gradeOf(rating) - 3.0 + w[18])) * std::pow(stability, -w[19]);
    return stability * (rating == Rating::Again ? increase : std::max(increase, 1.0));
}

// S' = S (1 + e^w8 (11 - D) S^-w9 (e^(w10 (1 - R)) - 1) w15 if Hard, w16 if Easy).
double recallStability(const FsrsWeights& w, const MemoryState& state, double recall, Rating rating) {
    const double hardPenalty = rating == Rating::Hard ? w[15] : 1.0;
    const double easyBonus = rating == Rating::Easy ? w[16] : 1.0;
    const double increase = std::exp(w[8]) * (11.0 - state.difficulty) * std::pow(state.stability, -w[9]) *
                            std::expm1(w[10] * (1.0 - recall)) * hardPenalty * easyBonus;
    return state.stability * (1.0 + increase);
}

// S' = w11 D^-w12 ((S + 1)^w13 - 1) e^(w14 (1 - R)), capped at S / e^(w17 w18) so that forgetting
// never leaves a card more stable than it was.
double forgetStability(const FsrsWeights& w, const MemoryState& state, double recall) {
    const double formula = w[11] * std::pow(state.difficulty, -w[12]) *
                           (std::pow(state.stability + 1.0, w[13]) - 1.0) * std::exp(w[14] * (1.0 - recall));
    return std::min(formula, state.stability / std::exp(w[17] * w[18]));
}

// 0.9^(-1 / w20) - 1, which puts the chance of recall at exactly 90 % after S days.
double curveFactor(const FsrsWeights& w) { return std::pow(0.9, -1.0 / w[20]) - 1.0; }

// R = (1 + factor t / S)^-w20, the power forgetting curve with its trained decay w20.
double recallChance(const FsrsWeights& w, const MemoryState& state, double elapsedDays) {
    return std::pow(1.0 + curveFactor(w) * std::max(elapsedDays, 0.0) / state.stability, -w[20]);
}

double stabilityAfter(const FsrsWeights& w, const MemoryState& previous, Rating rating, double elapsedDays) {
    if (elapsedDays < 1.0) return sameDayStability(w, previous.stability, rating);
    const double recall = recallChance(w, previous, elapsedDays);
    return rating == Rating::Again ? forgetStability(w, previous, recall)
                                   : recallStability(w, previous, recall, rating);
}

using FractionalDays = std::chrono::duration<double, std::chrono::days::period>;

}  // namespace

double FsrsScheduler::retrievability(const MemoryState& state, double elapsedDays) const {
    return recallChance(w_, state, elapsedDays);
}

MemoryState FsrsScheduler::nextState(const std::optional<MemoryState>& previous, Rating rating,
                                     double elapsedDays) const {
    if (!previous) {
        const double stability = w_[static_cast<std::size_t>(rating) - 1];
        return {std::clamp(stability, kMinStability, kMaxStability),
                std::clamp(initialDifficulty(w_, rating), kMinDifficulty, kMaxDifficulty)};
    }
    return {std::clamp(stabilityAfter(w_, *previous, rating, elapsedDays), kMinStability, kMaxStability),
            nextDifficulty(w_, previous->difficulty, rating)};
}

double FsrsScheduler::intervalDays(const MemoryState& state, double desiredRetention) const {
    return state.stability / curveFactor(w_) * (std::pow(desiredRetention, -1.0 / w_[20]) - 1.0);
}

std::optional<Schedule> FsrsScheduler::replay(std::span<const FsrsReview> reviews,
                                              double desiredRetention) const {
    if (reviews.empty()) return std::nullopt;
    std::optional<MemoryState> state;
    std::chrono::sys_seconds last = reviews.front().time;
    for (const FsrsReview& review : reviews) {
        state = nextState(state, review.rating, FractionalDays(review.time - last).count());
        last = review.time;
    }
    const FractionalDays interval(intervalDays(*state, desiredRetention));
    return Schedule{*state, last + std::chrono::round<std::chrono::seconds>(interval)};
}

}  // namespace corvalin
