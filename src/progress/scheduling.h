#pragma once

#include <string>

#include "base/run_settings.h"
#include "progress/fsrs.h"
#include "progress/fsrs_parameters.h"
#include "progress/review_day.h"

namespace corvalin {

// How grades become schedules: the review days they fall on, and FSRS with its parameters.
// Each thread keeps its own: the calendar is for one thread at a time.
struct Scheduling {
    ReviewCalendar calendar;
    FsrsScheduler scheduler;

    explicit Scheduling(int dayStartHour = kDefaultDayStartHour, const FsrsParameters& parameters = {})
        : calendar(dayStartHour), scheduler(parameters) {}

    // What the schedules a log keeps depend on. A log kept under another is scheduled afresh.
    std::string fingerprint() const;
};

// The scheduling the settings of a run ask for: their day start and desired retention.
Scheduling schedulingOf(const RunSettings& settings);

}  // namespace corvalin
