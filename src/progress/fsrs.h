#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <span>

// The scheduler: FSRS-6, the Free Spaced Repetition Scheduler, from the formulas its authors
// publish in "The Algorithm" (the open-spaced-repetition fsrs4anki wiki, section FSRS-6 and the
// FSRS-5 and FSRS-4.5 formulas it keeps), with the clamps of their FSRS-6 reference model.
// Pure arithmetic: every time comes in from the caller.

namespace corvalin {

// The four answers FSRS knows; their values are the G of the formulas. Which of the program's
// grades means which rating is for the caller to decide.
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// What FSRS knows of a card once it has been reviewed; a new card has none.
struct MemoryState {
    double stability;   // days until the chance of recall falls to 90 %
    double difficulty;  // 1 (easiest) to 10
};

// w0 to w20 of the formulas.
using FsrsWeights = std::array<double, 21>;

// The published FSRS-6 defaults.
inline constexpr FsrsWeights kFsrs6DefaultWeights{0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                                  0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                                                  1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double kDefaultDesiredRetention = 0.9;

// A review as FSRS takes it: when, and how well the card was recalled.
struct FsrsReview {
    std::chrono::sys_seconds time;
    Rating rating;
};

struct Schedule {
    MemoryState state;
    std::chrono::sys_seconds due;
};

class FsrsScheduler {
public:
    explicit FsrsScheduler(const FsrsWeights& weights = kFsrs6DefaultWeights) : w_(weights) {}

    // The chance of recall elapsedDays after the last review.
    double retrievability(const MemoryState& state, double elapsedDays) const;

    // The state after a review given elapsedDays after the one before; a review less than a day
    // after it counts as a same-day review. For a new card (no previous state) elapsedDays is unused.
    MemoryState nextState(const std::optional<MemoryState>& previous, Rating rating,
                          double elapsedDays) const;

    // Days from the last review until the chance of recall falls to desiredRetention, in (0, 1].
    double intervalDays(const MemoryState& state, double desiredRetention = kDefaultDesiredRetention) const;

    // A card's whole log, in time order, replayed from a new card; none when the log is empty.
    std::optional<Schedule> replay(std::span<const FsrsReview> reviews,
                                   double desiredRetention = kDefaultDesiredRetention) const;

private:
    FsrsWeights w_;
};

}  // namespace corvalin
