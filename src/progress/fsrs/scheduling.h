#pragma once

#include <string>

#include "progress/fsrs/fsrs.h"
#include "progress/fsrs/fsrs_parameters.h"
#include "progress/fsrs/review_day.h"

namespace corvalin {

// What the user asks of the scheduling: when a review day starts (CORVALIN_DAY_STARTS) and the
// chance of recall at which a card falls due (CORVALIN_RETENTION).
struct SchedulingSettings {
    int dayStartHour = kDefaultDayStartHour;
    double desiredRetention = kDefaultDesiredRetention;

    bool operator==(const SchedulingSettings&) const = default;
};

// How grades become schedules: the review days they fall on, and FSRS with its parameters.
// Each thread keeps its own: the calendar is for one thread at a time.
struct Scheduling {
    ReviewCalendar calendar;
    FsrsScheduler scheduler;

    explicit Scheduling(int dayStartHour = kDefaultDayStartHour, const FsrsParameters& parameters = {})
        : calendar(dayStartHour), scheduler(parameters) {}
    // As asked, with these weights.
    Scheduling(const SchedulingSettings& settings, const FsrsWeights& weights);

    SchedulingSettings settings() const;
    // What the schedules a log keeps depend on. A log kept under another is scheduled afresh.
    std::string fingerprint() const;
};

}  // namespace corvalin
