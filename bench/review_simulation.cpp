#include "review_simulation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "progress/fsrs/fsrs.h"

namespace corvalin::bench {
namespace {

using std::chrono::seconds;

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kDayStart = 4 * 3600;
constexpr ReviewDay kFirstDay = 20454;  // 2026-01-01

// A number from 0 to 1, the same on every machine.
double uniform(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

Rating firstRating(std::mt19937_64& random) {
    const double x = uniform(random);
    if (x < 0.25) return Rating::Again;
    if (x < 0.45) return Rating::Hard;
    if (x < 0.9) return Rating::Good;
    return Rating::Easy;
}

// A verse recalled is mostly Good.
Rating passingRating(std::mt19937_64& random) {
    const double x = uniform(random);
    if (x < 0.15) return Rating::Hard;
    if (x < 0.9) return Rating::Good;
    return Rating::Easy;
}

// Mostly on the day, now and then a few days late.
int delayOf(std::mt19937_64& random) {
    return uniform(random) < 0.75 ? 0 : 1 + static_cast<int>(random() % 5);
}

}  // namespace

std::vector<TimedReview> simulatedReviews(const SimulatedLearner& learner) {
    std::mt19937_64 random(learner.seed);
    const FsrsScheduler scheduler;
    const FsrsFormulas<double, TrainingArithmetic> memory(learner.memory);
    std::vector<TimedReview> reviews;
    const int learningDays = std::max(1, learner.days / 2);
    for (int card = 0; card < learner.cards; ++card) {
        ReviewDay day = kFirstDay + card * learningDays / std::max(1, learner.cards);
        std::int64_t second = kDayStart + static_cast<std::int64_t>(random() % (12 * 3600));
        std::optional<CardState> scheduled;
        MemoryState known{};
        ReviewDay lastDay = day;
        while (day < kFirstDay + learner.days) {
            Rating rating = Rating::Again;
            if (!scheduled) {
                rating = firstRating(random);
                known = memory.first(rating);
            } else {
                const double elapsed = day - lastDay;
                const bool recalled = uniform(random) < memory.retrievability(known, elapsed);
                rating = recalled ? passingRating(random) : Rating::Again;
                known = memory.next(known, rating, elapsed);
            }
            scheduled = scheduler.review(scheduled, {day, rating});
            reviews.push_back(
                {card, std::chrono::sys_seconds(seconds(day * kSecondsPerDay + second)), rating});
            lastDay = day;
            if (scheduled->due == day) {
                // Asked again in the same day's drill, a quarter of an hour on.
                second += 900;
            } else {
                day = scheduled->due + delayOf(random);
                second = kDayStart + static_cast<std::int64_t>(random() % (12 * 3600));
            }
            if (second >= kSecondsPerDay + kDayStart - 900) break;
        }
    }
    std::stable_sort(reviews.begin(), reviews.end(),
                     [](const TimedReview& a, const TimedReview& b) { return a.time < b.time; });
    return reviews;
}

void writeReviewTable(std::ostream& out, const std::vector<TimedReview>& reviews) {
    out << "card\ttime\trating\n";
    for (const TimedReview& review : reviews) {
        const auto day = std::chrono::floor<std::chrono::days>(review.time);
        const std::chrono::year_month_day date(day);
        const std::chrono::hh_mm_ss clock(review.time - day);
        char time[64];
        std::snprintf(time, sizeof time, "%04d-%02u-%02uT%02ld:%02ld:%02ld+00:00",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), clock.hours().count(), clock.minutes().count(),
                      static_cast<long>(clock.seconds().count()));
        out << "verse " << review.card << '\t' << time << '\t' << static_cast<int>(review.rating) << '\n';
    }
}

SimulatedLearner namedLearner(std::string_view name) {
    if (name == "test") return {kVerseLearnerWeights, 600, 365, 11};
    if (name == "bench") return {kVerseLearnerWeights, 12000, 365, 12};
    throw std::invalid_argument("no simulated learner named " + std::string(name));
}

std::map<std::string, std::string> referenceFigures(const std::string& fixture, std::string_view name) {
    std::ifstream in(fixture);
    std::map<std::string, std::string> figures;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string learner;
        std::string figure;
        std::string value;
        if (std::getline(fields, learner, '\t') && learner == name && std::getline(fields, figure, '\t') &&
            std::getline(fields, value)) {
            figures[figure] = value;
        }
    }
    return figures;
}

}  // namespace corvalin::bench
