#include "progress/keeper/monotonic_condition.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace corvalin {

void MonotonicCondition::notify_all() {
    std::atomic_ref(notices_).fetch_add(1);
    ::syscall(SYS_futex, &notices_, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

bool MonotonicCondition::waitOnce(std::unique_lock<std::mutex>& lock,
                                  std::optional<std::chrono::nanoseconds> timeout) {
    // Read while the lock is held: a notice given after it is let go changes the word, and the
    // kernel then does not wait at all.
    const std::uint32_t seen = std::atomic_ref(notices_).load();
    timespec relative{};
    if (timeout) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*timeout);
        relative.tv_sec = static_cast<time_t>(seconds.count());
        relative.tv_nsec = static_cast<long>((*timeout - seconds).count());
    }
    lock.unlock();
    // FUTEX_WAIT's timeout is relative, and counted by the kernel.
    const long result =
        ::syscall(SYS_futex, &notices_, FUTEX_WAIT_PRIVATE, seen, timeout ? &relative : nullptr, nullptr, 0);
    const bool ranOut = result == -1 && errno == ETIMEDOUT;
    lock.lock();
    return !ranOut;
}

}  // namespace corvalin
