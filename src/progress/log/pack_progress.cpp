#include "progress/log/pack_progress.h"

namespace corvalin {
namespace {

// The entry of a day in a table of days that starts at `first`, or nothing outside it.
template <std::size_t N>
int* entryOf(std::array<int, N>& table, ReviewDay first, ReviewDay day) {
    const int index = day - first;
    return index >= 0 && index < static_cast<int>(N) ? &table[static_cast<std::size_t>(index)] : nullptr;
}

void countDays(PackProgress& progress, const CardStanding& card, ReviewDay today) {
    const ReviewDay first = firstChartDay(today);
    for (const DayTally& tally : card.days) {
        if (int* day = entryOf(progress.reviewsPerDay, first, tally.day)) *day += tally.reviews;
        if (tally.day >= first && tally.day <= today) {
            progress.retentionReviews += tally.rated;
            progress.retained += tally.retained;
        }
    }
}

// A card is due from the start of its due day: due now when that is today or before, since now
// is within today. The first day due later is `nextDueDay`.
void countSchedule(PackProgress& progress, const CardState& state, ReviewDay today,
                   std::optional<ReviewDay>& nextDueDay) {
    ++(state.stability >= kKnownStabilityDays ? progress.known : progress.learning);
    if (state.due <= today) {
        ++progress.dueNow;
    } else if (!nextDueDay || state.due < *nextDueDay) {
        nextDueDay = state.due;
    }
    const ReviewDay dueDay = std::max(state.due, today);
    if (dueDay == today) ++progress.dueToday;
    if (int* day = entryOf(progress.duePerDay, today, dueDay)) ++*day;
}

}  // namespace

PackProgress packProgress(std::span<const CardStanding> cards, std::chrono::sys_seconds now,
                          const ReviewCalendar& calendar) {
    PackProgress progress;
    const ReviewDay today = calendar.dayOf(now);
    progress.cards = static_cast<int>(cards.size());
    std::optional<ReviewDay> nextDueDay;
    for (const CardStanding& card : cards) {
        countDays(progress, card, today);
        if (card.state) {
            countSchedule(progress, *card.state, today, nextDueDay);
        } else {
            ++progress.newCards;
        }
    }
    if (nextDueDay) progress.nextDue = calendar.startOf(*nextDueDay);
    return progress;
}

}  // namespace corvalin
