#include "progress/pack_progress.h"

#include "progress/card_schedule.h"

namespace corvalin {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

constexpr days kRetentionSpan{30};

// The entry of a day in a table of days that starts at `first`, or nothing outside it.
template <std::size_t N>
int* entryOf(std::array<int, N>& table, sys_days first, sys_days day) {
    const auto index = (day - first).count();
    return index >= 0 && index < static_cast<long>(N) ? &table[static_cast<std::size_t>(index)] : nullptr;
}

void countReviews(PackProgress& progress, std::span<const Review> grades, sys_seconds now,
                  const LocalDayOf& dayOf) {
    const sys_days firstDay = dayOf(now) - days(progress.reviewsPerDay.size() - 1);
    bool seenBefore = false;
    for (const Review& grade : grades) {
        const sys_seconds time = grade.time;
        if (int* day = entryOf(progress.reviewsPerDay, firstDay, dayOf(time))) ++*day;
        if (!grade.rating) continue;
        if (seenBefore && time > now - kRetentionSpan && time <= now) {
            ++progress.retentionReviews;
            if (*grade.rating != Rating::Again) ++progress.retained;
        }
        seenBefore = true;
    }
}

void countSchedule(PackProgress& progress, const Schedule& schedule, sys_seconds now,
                   const LocalDayOf& dayOf) {
    ++(schedule.state.stability >= kKnownStabilityDays ? progress.known : progress.learning);
    if (schedule.due <= now) {
        ++progress.dueNow;
    } else if (!progress.nextDue || schedule.due < *progress.nextDue) {
        progress.nextDue = schedule.due;
    }
    const sys_days today = dayOf(now);
    const sys_days dueDay = std::max(dayOf(schedule.due), today);
    if (dueDay == today) ++progress.dueToday;
    if (int* day = entryOf(progress.duePerDay, today, dueDay)) ++*day;
}

}  // namespace

PackProgress packProgress(const std::set<std::string>& cards, std::span<const CardHistory> histories,
                          sys_seconds now, const LocalDayOf& dayOf) {
    PackProgress progress;
    progress.cards = static_cast<int>(cards.size());
    int scheduled = 0;
    for (const CardHistory& history : histories) {
        if (!cards.contains(history.card)) continue;
        countReviews(progress, history.grades, now, dayOf);
        if (const auto schedule = scheduleOf(history.grades)) {
            ++scheduled;
            countSchedule(progress, *schedule, now, dayOf);
        }
    }
    progress.newCards = progress.cards - scheduled;
    return progress;
}

}  // namespace corvalin
