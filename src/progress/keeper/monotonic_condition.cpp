#include "progress/keeper/monotonic_condition.h"

#include <cerrno>
#include <ctime>

namespace corvalin {

MonotonicCondition::MonotonicCondition() {
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&condition_, &attributes);
    pthread_condattr_destroy(&attributes);
}

MonotonicCondition::~MonotonicCondition() { pthread_cond_destroy(&condition_); }

void MonotonicCondition::notify_all() { pthread_cond_broadcast(&condition_); }

timespec MonotonicCondition::deadlineAfter(std::chrono::nanoseconds patience) {
    constexpr long kNanosecondsPerSecond = 1'000'000'000;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(patience);
    deadline.tv_sec += static_cast<time_t>(seconds.count());
    deadline.tv_nsec += static_cast<long>((patience - seconds).count());
    if (deadline.tv_nsec >= kNanosecondsPerSecond) {
        deadline.tv_nsec -= kNanosecondsPerSecond;
        ++deadline.tv_sec;
    }
    return deadline;
}

bool MonotonicCondition::waitUntil(std::unique_lock<std::mutex>& lock, const timespec* deadline) {
    pthread_mutex_t* mutex = lock.mutex()->native_handle();
    if (deadline == nullptr) return pthread_cond_wait(&condition_, mutex) == 0;
    return pthread_cond_timedwait(&condition_, mutex, deadline) != ETIMEDOUT;
}

}  // namespace corvalin
