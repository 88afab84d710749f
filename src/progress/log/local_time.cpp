/*
 * Formats a moment in the machine's time zone, to the minute.
 */
#include "progress/log/local_time.h"

#include <array>
#include <ctime>

namespace corvalin {
namespace {

std::tm localTm(std::chrono::sys_seconds moment) {
    const std::time_t time = moment.time_since_epoch().count();
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

}  // namespace

std::string localTimeText(std::chrono::sys_seconds moment) {
    const std::tm local = localTm(moment);
    std::array<char, 32> text{};
    // strftime returns the length without the closing zero, so the string takes just the
    // characters written: 16 for "2026-12-24 09:30".
    return {text.data(), std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M", &local)};
}

}  // namespace corvalin
