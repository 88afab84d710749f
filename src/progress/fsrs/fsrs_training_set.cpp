/*
 * Turns a flat review log into cards with gaps in review days, and into the items to be predicted.
 * trainingSetOf sorts the rows by card and time, walks them once to build both, then puts the
 * items in time order across cards.
 */
#include "progress/fsrs/fsrs_training_set.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace corvalin {

std::size_t TrainingSet::reviewCount() const {
    std::size_t count = 0;
    for (const CardReviews& card : cards) count += card.size();
    return count;
}

TrainingSet TrainingSet::withItems(std::vector<TrainingItem> chosen) const {
    return {cards, std::move(chosen)};
}

TrainingSet trainingSetOf(std::span<const TimedReview> reviews, const ReviewCalendar& calendar) {
    // Each card by the place of its first review, whatever numbers tell the cards apart.
    std::unordered_map<std::int64_t, std::uint32_t> places;
    std::vector<std::uint32_t> place(reviews.size());
    for (std::size_t k = 0; k < reviews.size(); ++k) {
        place[k] =
            places.try_emplace(reviews[k].card, static_cast<std::uint32_t>(places.size())).first->second;
    }
    std::vector<std::size_t> order(reviews.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Brings each card's rows together in time order, which the walk below relies on to spot a new
    // card and to get gaps that aren't negative.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(place[a], reviews[a].time) < std::tie(place[b], reviews[b].time);
    });

    TrainingSet set;
    struct Predicted {
        TrainingItem item;
        std::size_t row;  // of the review predicted, for its time and its place in the input
    };
    std::vector<Predicted> predicted;
    ReviewDay lastDay = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TimedReview& review = reviews[order[k]];
        const bool newCard = k == 0 || review.card != reviews[order[k - 1]].card;
        if (newCard) set.cards.emplace_back();
        const ReviewDay day = calendar.dayOf(review.time);
        // Review days 10, 10 and 13 give gaps 0, 0 and 3, and so one item, of length 3.
        const int elapsed = newCard ? 0 : day - lastDay;
        lastDay = day;
        CardReviews& card = set.cards.back();
        card.push_back({review.rating, elapsed});
        if (elapsed > 0) {
            // The card's size is taken after the review was added, so the length includes the
            // review predicted.
            predicted.push_back(
                {{static_cast<std::uint32_t>(set.cards.size() - 1), static_cast<std::uint32_t>(card.size())},
                 order[k]});
        }
    }
    std::sort(predicted.begin(), predicted.end(), [&](const Predicted& a, const Predicted& b) {
        // The row settles equal times, so the order is the same on each run although std::sort
        // isn't stable.
        return std::tie(reviews[a.row].time, a.row) < std::tie(reviews[b.row].time, b.row);
    });
    set.items.reserve(predicted.size());
    for (const Predicted& one : predicted) set.items.push_back(one.item);
    return set;
}

}  // namespace corvalin
