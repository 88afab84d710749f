#pragma once

#include <chrono>
#include <string>

namespace corvalin {

// The day a moment falls on in local time, as a count of days.
std::chrono::sys_days localDayOf(std::chrono::sys_seconds moment);
// A moment in local time as "2026-12-24 09:30".
std::string localTimeText(std::chrono::sys_seconds moment);

}  // namespace corvalin
