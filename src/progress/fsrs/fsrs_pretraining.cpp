/*
 * Picks the items that show how a first interval went and turns them into four first stabilities.
 * judgeOutliers groups those items by first rating and interval and drops the rare or overlong
 * groups; the indices it returns in firstIntervals are what pretrained expects, together with the
 * same set. pretrained tallies recall per interval, fits each rating that has items by
 * fittedFirstStability, and lets filledFirstStabilities order the results and work out the missing
 * ones. Nothing is kept between calls.
 */
#include "progress/fsrs/fsrs_pretraining.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace corvalin {
namespace {

// The upper end of both the search and the final clamp, equal to the upper bound clampedWeights
// puts on the first four weights.
constexpr double kMaxFirstStability = 100.0;

std::size_t indexOf(Rating rating) { return static_cast<std::size_t>(rating) - 1; }

// The items that predict a first interval, by first rating and by that interval.
using FirstIntervalGroups = std::map<Rating, std::map<int, std::vector<std::size_t>>>;

// The facts must run parallel to set.items, because the groups hold indices that serve for both.
FirstIntervalGroups firstIntervalGroups(const TrainingSet& set, const std::vector<ItemFacts>& facts) {
    FirstIntervalGroups groups;
    for (std::size_t i = 0; i < set.items.size(); ++i) {
        // An item ends with a review after a gap of a day or more, so a count of 1 means that the
        // predicted review closes the first such gap. Gaps 0, 0, 3 qualify; 0, 3, 5 do not.
        if (facts[i].longTermReviews == 1)
            groups[facts[i].firstRating][facts[i].firstIntervalDays].push_back(i);
    }
    return groups;
}

// The loss of a first stability: log loss of the intervals' recall, weighted by their counts.
double firstStabilityLoss(std::span<const FirstIntervalRecall> intervals, double stability,
                          double defaultStability, double averageRecall) {
    const double decay = -kFsrs6DefaultWeights[20];
    // Chosen so that the predicted recall is exactly 0.9 when the elapsed days equal the
    // stability.
    const double factor = std::pow(0.9, 1.0 / decay) - 1.0;
    double loss = 0;
    for (const FirstIntervalRecall& interval : intervals) {
        // Three recalled out of three with an average of 0.9 count as (3 + 0.9) / 4 = 0.975, so a
        // small perfect group doesn't claim certainty.
        const double recall = (interval.recall * interval.count + averageRecall) / (interval.count + 1.0);
        const double predicted = std::pow(interval.elapsedDays / stability * factor + 1.0, decay);
        // The interval must be above 0 days: at 0 the prediction is 1 and the second logarithm is
        // infinite.
        loss -= (recall * std::log(predicted) + (1.0 - recall) * std::log(1.0 - predicted)) * interval.count;
    }
    // The pull is not multiplied by the counts, so it weighs much with few items and little with
    // many.
    return loss + std::abs(stability - defaultStability) / 16.0;
}

// a^p b^(1 - p): how the published optimiser works out a missing first stability from two
// present ones, on a log scale.
double between(double a, double b, double power) { return std::pow(a, power) * std::pow(b, 1.0 - power); }

}  // namespace

ItemFacts factsOf(const TrainingSet& set, const TrainingItem& item) {
    const CardReviews& reviews = set.cards[item.card];
    // The item's length must be at least 1 and no more than the card's reviews.
    ItemFacts facts{reviews[0].rating, 0, 0, reviews[item.length - 1], 0};
    for (std::size_t k = 0; k < item.length; ++k) {
        if (reviews[k].elapsedDays <= 0) continue;
        if (facts.longTermReviews++ == 0) facts.firstIntervalDays = reviews[k].elapsedDays;
        // The predicted review is left out, as its outcome must not leak into the facts that
        // precede it. Good at 0, Again after 3 days and Good after 1 give a first interval of 3,
        // two long-term reviews and one lapse.
        if (k + 1 < item.length && reviews[k].rating == Rating::Again) ++facts.lapsesBefore;
    }
    return facts;
}

OutlierVerdict judgeOutliers(const TrainingSet& set) {
    std::vector<ItemFacts> facts;
    facts.reserve(set.items.size());
    for (const TrainingItem& item : set.items) facts.push_back(factsOf(set, item));
    OutlierVerdict verdict;
    std::set<std::pair<Rating, int>> setAside;
    for (const auto& [rating, byInterval] : firstIntervalGroups(set, facts)) {
        // The smallest first, and of two the same size the shorter interval first.
        std::vector<std::pair<int, const std::vector<std::size_t>*>> groups;
        std::size_t total = 0;
        for (const auto& [interval, items] : byInterval) {
            groups.emplace_back(interval, &items);
            total += items.size();
        }
        std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
            return a.second->size() != b.second->size() ? a.second->size() < b.second->size()
                                                        : a.first < b.first;
        });
        const int farthest = rating == Rating::Easy ? 365 : 100;
        std::size_t removed = 0;
        for (const auto& [interval, items] : groups) {
            // With 1000 items the limit is 50: groups of 10 and 15 go, and one of 30 would make
            // 55, so it faces the next test instead. Since sizes only grow from here, no later
            // group falls under the limit either.
            if (removed + items->size() < std::max<std::size_t>(20, total / 20)) {
                removed += items->size();
                setAside.emplace(rating, interval);
            } else if (items->size() >= 6 && interval <= farthest) {
                verdict.firstIntervals.insert(verdict.firstIntervals.end(), items->begin(), items->end());
            } else {
                setAside.emplace(rating, interval);
            }
        }
    }
    verdict.kept.reserve(set.items.size());
    for (const ItemFacts& item : facts) {
        // Items with more long-term reviews are judged here too: all items of a card share its
        // first rating and first interval, so a card stays or goes as a whole.
        verdict.kept.push_back(!setAside.contains({item.firstRating, item.firstIntervalDays}));
    }
    return verdict;
}

double recencyWeight(std::size_t index, std::size_t count) {
    // At least 1, so that a single item doesn't divide by zero; it gets 0.25.
    const double last = std::max(static_cast<double>(count) - 1.0, 1.0);
    return 0.25 + 0.75 * std::pow(static_cast<double>(index) / last, 3);
}

double fittedFirstStability(std::span<const FirstIntervalRecall> intervals, double defaultStability,
                            double averageRecall) {
    double low = kMinStability;
    double high = kMaxFirstStability;
    double best = defaultStability;
    // Each step drops the third beyond the worse point, which finds the minimum only if the loss
    // falls and then rises. Doubles above 2 lie further apart than epsilon, so the width may stall
    // above it; the step limit then ends the search.
    for (int step = 0; step < 1000 && high - low > std::numeric_limits<double>::epsilon(); ++step) {
        const double lower = low + (high - low) / 3.0;
        const double upper = high - (high - low) / 3.0;
        if (firstStabilityLoss(intervals, lower, defaultStability, averageRecall) <
            firstStabilityLoss(intervals, upper, defaultStability, averageRecall)) {
            high = upper;
        } else {
            low = lower;
        }
        best = (high + low) / 2.0;
    }
    return best;
}

std::optional<std::array<double, 4>> filledFirstStabilities(
    const std::array<std::optional<double>, 4>& fitted, const std::array<int, 4>& counts) {
    std::array<std::optional<double>, 4> s{};
    for (std::size_t r = 0; r < 4; ++r) {
        if (counts[r] > 0) s[r] = fitted[r];
    }
    // A rating never more stable than a higher one: the one with fewer items gives way.
    for (const auto& [small, big] : {std::pair{0, 1}, {1, 2}, {2, 3}, {0, 2}, {1, 3}, {0, 3}}) {
        // Again at 5.0 from 30 items and Hard at 2.0 from 10 raises Hard to 5.0; with the counts
        // swapped, or equal, Again drops to 2.0. The wider pairs matter when a rating between them
        // is missing.
        if (s[small] && s[big] && *s[small] > *s[big]) {
            if (counts[small] > counts[big]) {
                s[big] = s[small];
            } else {
                s[small] = s[big];
            }
        }
    }
    // Two relations tie the four together: s2 = s1^w1 s3^(1 - w1) and s3 = s2^(1 - w2) s4^w2. Each
    // formula below is one of them solved for the missing value, so a change to one must be
    // carried through all.
    constexpr double w1 = 0.41;
    constexpr double w2 = 0.54;
    const auto present =
        static_cast<int>(std::count_if(s.begin(), s.end(), [](const auto& x) { return x.has_value(); }));
    if (present == 0) return std::nullopt;
    if (present == 1) {
        const std::size_t r = static_cast<std::size_t>(
            std::find_if(s.begin(), s.end(), [](const auto& x) { return x.has_value(); }) - s.begin());
        // Scales the whole default curve: Good alone at 4.613 is twice its default, so Again
        // becomes 0.424 and Easy 16.5912.
        const double factor = *s[r] / kFsrs6DefaultWeights[r];
        for (std::size_t k = 0; k < 4; ++k) s[k] = kFsrs6DefaultWeights[k] * factor;
    } else if (present == 2) {
        auto& [s1, s2, s3, s4] = s;
        if (s3 && s4) {
            // A power above 1 extrapolates: 2 and 8 give about 0.39. s2 must come first, as s1 is
            // worked out from it.
            s2 = between(*s3, *s4, 1.0 / (1.0 - w2));
            s1 = between(*s2, *s3, 1.0 / w1);
        } else if (s2 && s4) {
            s3 = between(*s2, *s4, 1.0 - w2);
            s1 = between(*s2, *s3, 1.0 / w1);
        } else if (s2 && s3) {
            s4 = between(*s2, *s3, 1.0 - 1.0 / w2);
            s1 = between(*s2, *s3, 1.0 / w1);
        } else if (s1 && s4) {
            // Both middle values are missing, so neither relation can be used alone; this divisor
            // comes from putting one into the other.
            const double share = w1 * -w2 + (w1 + w2);
            s2 = between(*s1, *s4, w1 / share);
            s3 = between(*s1, *s4, 1.0 - w2 / share);
        } else if (s1 && s3) {
            s2 = between(*s1, *s3, w1);
            s4 = between(*s2, *s3, 1.0 - 1.0 / w2);
        } else {
            s3 = between(*s1, *s2, 1.0 - 1.0 / (1.0 - w1));
            s4 = between(*s2, *s3, 1.0 - 1.0 / w2);
        }
    } else if (present == 3) {
        auto& [s1, s2, s3, s4] = s;
        if (!s1) {
            s1 = between(*s2, *s3, 1.0 / w1);
        } else if (!s2) {
            s2 = between(*s1, *s3, w1);
        } else if (!s3) {
            s3 = between(*s2, *s4, 1.0 - w2);
        } else {
            s4 = between(*s2, *s3, 1.0 - 1.0 / w2);
        }
    }
    std::array<double, 4> filled{};
    // Scaling and extrapolating can leave the range: Good alone at 50 would put Easy near 180,
    // which is held to 100.
    for (std::size_t r = 0; r < 4; ++r) filled[r] = std::clamp(*s[r], kMinStability, kMaxFirstStability);
    return filled;
}

std::optional<Pretraining> pretrained(const TrainingSet& set, std::span<const std::size_t> firstIntervals,
                                      double averageRecall) {
    std::array<std::map<int, std::pair<int, int>>, 4> recalledOf;  // by rating: interval -> (recalled, all)
    Pretraining result{};
    for (const std::size_t i : firstIntervals) {
        const ItemFacts facts = factsOf(set, set.items[i]);
        auto& [recalled, all] = recalledOf[indexOf(facts.firstRating)][facts.firstIntervalDays];
        // Hard counts as recalled; only Again is a failure.
        recalled += facts.predicted.rating != Rating::Again ? 1 : 0;
        ++all;
        ++result.counts[indexOf(facts.firstRating)];
    }
    std::array<std::optional<double>, 4> fitted{};
    for (std::size_t r = 0; r < 4; ++r) {
        // Left unset, for filledFirstStabilities to work out from the other ratings.
        if (recalledOf[r].empty()) continue;
        std::vector<FirstIntervalRecall> intervals;
        for (const auto& [interval, counts] : recalledOf[r]) {
            intervals.push_back({static_cast<double>(interval),
                                 static_cast<double>(counts.first) / counts.second,
                                 static_cast<double>(counts.second)});
        }
        fitted[r] = fittedFirstStability(intervals, kFsrs6DefaultWeights[r], averageRecall);
    }
    const auto stabilities = filledFirstStabilities(fitted, result.counts);
    if (!stabilities) return std::nullopt;
    result.stabilities = *stabilities;
    return result;
}

}  // namespace corvalin
