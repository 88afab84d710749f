#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "progress/fsrs/fsrs_parameters.h"

// The formulas of FSRS-6, as its authors publish them in "The Algorithm" (the
// open-spaced-repetition fsrs4anki wiki), with the clamps of their reference model. Written once,
// over the type of number: double to schedule and to evaluate, a dual number (fsrs_dual.h) to
// learn the weights, whose derivatives then come out of the very formulas that schedule.

namespace corvalin {

// The four answers FSRS knows; their values are the G of the formulas. Which of the program's
// grades means which rating is for the caller to decide.
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

inline constexpr double kMinStability = 0.001;  // days
inline constexpr double kMaxStability = 36500.0;
inline constexpr double kMinDifficulty = 1.0;  // easiest
inline constexpr double kMaxDifficulty = 10.0;

template <typename Number>
struct MemoryStateOf {
    Number stability;   // days until the chance of recall falls to 90 %
    Number difficulty;  // 1 to 10
};

// The arithmetic of the published scheduler (ts-fsrs), which the schedules equal: eight decimals
// kept after each step, and a first stability of at least 0.1 day.
struct SchedulingArithmetic {
    // JavaScript's Math.round: halves round up, towards +infinity.
    static double rounded(double value) {
        const double whole = std::floor(value);
        return value - whole >= 0.5 ? whole + 1.0 : whole;
    }
    static double settled(double value) { return rounded(value * 1e8) / 1e8; }
    static constexpr double kFirstStabilityFloor = 0.1;
};

// The arithmetic of the published optimiser (fsrs-rs): every digit kept.
struct TrainingArithmetic {
    template <typename Number>
    static Number settled(const Number& value) {
        return value;
    }
    static constexpr double kFirstStabilityFloor = kMinStability;
};

template <typename Number>
Number atLeast(const Number& value, double low) {
    return value < low ? Number(low) : value;
}

template <typename Number>
Number atMost(const Number& value, double high) {
    return value > high ? Number(high) : value;
}

template <typename Number>
Number clamped(const Number& value, double low, double high) {
    return atMost(atLeast(value, low), high);
}

// The formulas for one set of weights. The order of each computation is the published
// scheduler's, so that in double precision its results come out to the last digit; what depends
// on the weights alone is worked out once.
template <typename Number, typename Arithmetic>
class FsrsFormulas {
public:
    using Weights = std::array<Number, kFsrsWeightCount>;
    using State = MemoryStateOf<Number>;

    explicit FsrsFormulas(const Weights& w)
        : w_(w),
          decay_(-w[20]),
          factor_(Arithmetic::settled(expOf(1.0 / decay_ * std::log(0.9)) - 1.0)),
          easyDifficulty_(initialDifficulty(Rating::Easy)),
          reversionTarget_(w[7] * easyDifficulty_),
          reversionKept_(1.0 - w[7]),
          expW8_(expOf(w[8])),
          negativeW9_(-w[9]),
          negativeW12_(-w[12]),
          negativeW19_(-w[19]),
          lapseFloorDivisor_(expOf(w[17] * w[18])) {
        for (const Rating rating : {Rating::Again, Rating::Hard, Rating::Good, Rating::Easy}) {
            ByRating& of = byRating_[static_cast<std::size_t>(rating) - 1];
            of.difficultyStep = -w[6] * (gradeOf(rating) - 3.0);
            of.sameDayGrowth = expOf(w[17] * (gradeOf(rating) - 3.0 + w[18]));
        }
    }

    // R = (1 + factor t / S)^-w20, the power forgetting curve, with factor = 0.9^(-1/w20) - 1,
    // which puts R at exactly 90 % after S days.
    Number retrievability(const State& state, double elapsedDays) const {
        return Arithmetic::settled(
            powOf(1.0 + factor_ * std::max(elapsedDays, 0.0) / state.stability, decay_));
    }

    // S0(G) = w[G-1]; D0(G) = w4 - e^(w5 (G - 1)) + 1.
    State first(Rating rating) const {
        const Number stability = w_[static_cast<std::size_t>(rating) - 1];
        return {clamped(stability, Arithmetic::kFirstStabilityFloor, kMaxStability),
                clamped(initialDifficulty(rating), kMinDifficulty, kMaxDifficulty)};
    }

    // The state after a review elapsedDays (whole days) after the one before: 0 is the same day.
    State next(const State& previous, Rating rating, double elapsedDays) const {
        const State state{clamped(previous.stability, kMinStability, kMaxStability),
                          clamped(previous.difficulty, kMinDifficulty, kMaxDifficulty)};
        Number stability;
        if (elapsedDays <= 0.0) {
            stability = sameDayStability(state.stability, rating);
        } else {
            const Number recall = retrievability(state, elapsedDays);
            stability = rating == Rating::Again ? lapseStability(state, recall)
                                                : recallStability(state, recall, rating);
        }
        return {stability, nextDifficulty(state.difficulty, rating)};
    }

    // The days of stability per day of interval at this retention: an interval is S times it.
    Number intervalFactor(double desiredRetention) const {
        return Arithmetic::settled((powOf(Number(desiredRetention), 1.0 / decay_) - 1.0) / factor_);
    }

private:
    struct ByRating {
        Number difficultyStep;  // -w6 (G - 3)
        Number sameDayGrowth;   // e^(w17 (G - 3 + w18))
    };

    static double gradeOf(Rating rating) { return static_cast<double>(rating); }
    // Found by argument-dependent look-up for a dual number.
    static Number expOf(const Number& x) {
        using std::exp;
        return exp(x);
    }
    static Number powOf(const Number& base, const Number& exponent) {
        using std::pow;
        return pow(base, exponent);
    }
    const ByRating& of(Rating rating) const { return byRating_[static_cast<std::size_t>(rating) - 1]; }

    // Left unclamped where mean reversion aims at D0(Easy), as the formula gives it.
    Number initialDifficulty(Rating rating) const {
        return Arithmetic::settled(w_[4] - expOf((gradeOf(rating) - 1.0) * w_[5]) + 1.0);
    }

    // The step -w6 (G - 3) shrinks linearly as D nears 10, then w7 pulls the result towards D0(Easy).
    Number nextDifficulty(const Number& difficulty, Rating rating) const {
        const Number damped =
            difficulty + Arithmetic::settled(of(rating).difficultyStep * (10.0 - difficulty) / 9.0);
        const Number reverted = Arithmetic::settled(reversionTarget_ + reversionKept_ * damped);
        return clamped(reverted, kMinDifficulty, kMaxDifficulty);
    }

    // S' = S S^-w19 e^(w17 (G - 3 + w18)): small stabilities grow faster. A pass never lowers it.
    Number sameDayStability(const Number& stability, Rating rating) const {
        const Number increase = powOf(stability, negativeW19_) * of(rating).sameDayGrowth;
        const Number applied = rating == Rating::Again ? increase : atLeast(increase, 1.0);
        return Arithmetic::settled(clamped(stability * applied, kMinStability, kMaxStability));
    }

    // S' = S (1 + e^w8 (11 - D) S^-w9 (e^(w10 (1 - R)) - 1) w15 if Hard, w16 if Easy).
    Number recallStability(const State& state, const Number& recall, Rating rating) const {
        Number increase = expW8_ * (11.0 - state.difficulty) * powOf(state.stability, negativeW9_) *
                          (expOf((1.0 - recall) * w_[10]) - 1.0);
        if (rating == Rating::Hard) increase = increase * w_[15];
        if (rating == Rating::Easy) increase = increase * w_[16];
        return Arithmetic::settled(clamped(state.stability * (1.0 + increase), kMinStability, kMaxStability));
    }

    // S' = w11 D^-w12 ((S + 1)^w13 - 1) e^(w14 (1 - R)), capped at S / e^(w17 w18) so that
    // forgetting never leaves a card more stable than it was.
    Number lapseStability(const State& state, const Number& recall) const {
        const Number formula = Arithmetic::settled(clamped(w_[11] * powOf(state.difficulty, negativeW12_) *
                                                               (powOf(state.stability + 1.0, w_[13]) - 1.0) *
                                                               expOf((1.0 - recall) * w_[14]),
                                                           kMinStability, kMaxStability));
        const Number cap = atLeast(Arithmetic::settled(state.stability / lapseFloorDivisor_), kMinStability);
        return cap < formula ? cap : formula;
    }

    Weights w_;
    Number decay_;
    Number factor_;
    Number easyDifficulty_;
    Number reversionTarget_;  // w7 D0(Easy)
    Number reversionKept_;    // 1 - w7
    Number expW8_;
    Number negativeW9_;
    Number negativeW12_;
    Number negativeW19_;
    Number lapseFloorDivisor_;
    std::array<ByRating, 4> byRating_;
};

}  // namespace corvalin
