#pragma once

#include <chrono>
#include <string>

namespace corvalin {

// A moment in local time as "2026-12-24 09:30".
std::string localTimeText(std::chrono::sys_seconds moment);

}  // namespace corvalin
