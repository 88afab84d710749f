#pragma once

#include <pthread.h>

#include <chrono>
#include <mutex>

namespace corvalin {

// A condition variable whose timed waits are counted on the monotonic clock, as those of
// std::condition_variable are, but through pthread_cond_timedwait on a condition of that clock
// rather than pthread_cond_clockwait. A tool that fakes the clocks for a test (libfaketime)
// turns the deadline of the one into the kernel's time and not that of the other, which then
// lies as far ahead as the faked time is from the kernel's: no patience would ever run out.
// Its operations keep the names of those of std::condition_variable, whose place it takes.
class MonotonicCondition {
public:
    MonotonicCondition();
    ~MonotonicCondition();
    MonotonicCondition(const MonotonicCondition&) = delete;
    MonotonicCondition& operator=(const MonotonicCondition&) = delete;

    void notify_all();

    // Waits, `lock` let go meanwhile, until `done` holds.
    template <typename Predicate>
    void wait(std::unique_lock<std::mutex>& lock, Predicate done) {
        while (!done()) waitUntil(lock, nullptr);
    }

    // Waits, `lock` let go meanwhile, until `done` holds or `patience` has passed: whether it holds.
    template <typename Predicate>
    bool wait_for(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds patience, Predicate done) {
        const timespec deadline = deadlineAfter(patience);
        while (!done()) {
            if (!waitUntil(lock, &deadline)) return done();
        }
        return true;
    }

private:
    static timespec deadlineAfter(std::chrono::nanoseconds patience);
    // One wait for a notice, until `deadline` when there is one: false once it has passed.
    bool waitUntil(std::unique_lock<std::mutex>& lock, const timespec* deadline);

    pthread_cond_t condition_{};
};

}  // namespace corvalin
