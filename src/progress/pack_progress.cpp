#include "progress/pack_progress.h"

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

void countSchedule(PackProgress& progress, const CardState& state, std::chrono::sys_seconds now,
                   ReviewDay today, const ReviewCalendar& calendar) {
    ++(state.stability >= kKnownStabilityDays ? progress.known : progress.learning);
    const std::chrono::sys_seconds due = calendar.startOf(state.due);
    if (due <= now) {
        ++progress.dueNow;
    } else if (!progress.nextDue || due < *progress.nextDue) {
        progress.nextDue = due;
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
    for (const CardStanding& card : cards) {
        countDays(progress, card, today);
        if (card.state) {
            countSchedule(progress, *card.state, now, today, calendar);
        } else {
            ++progress.newCards;
        }
    }
    return progress;
}

}  // namespace corvalin
