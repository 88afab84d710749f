#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace corvalin {

// A condition variable whose timed waits are timeouts the kernel counts on its own monotonic
// clock (a futex wait), never deadlines read from a clock. A tool that fakes the clocks for a test
// (libfaketime) fakes the deadline that std::condition_variable hands the kernel, which then lies
// years away; it turns the deadline of pthread_cond_timedwait into the kernel's time, but wrongly
// when it leaves the monotonic clock alone, and then every wait runs out at once. Its operations
// keep the names of those of std::condition_variable, whose place it takes.
class MonotonicCondition {
public:
    void notify_all();

    // Waits, `lock` let go meanwhile, until `done` holds.
    template <typename Predicate>
    void wait(std::unique_lock<std::mutex>& lock, Predicate done) {
        while (!done()) waitOnce(lock, std::nullopt);
    }

    // Waits, `lock` let go meanwhile, until `done` holds or `patience` has passed: whether it holds.
    // What is left of it after a notice is measured on the monotonic clock; one that stands still
    // leaves all of it, and the wait still ends when no notice comes for that long.
    template <typename Predicate>
    bool wait_for(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds patience, Predicate done) {
        const auto started = std::chrono::steady_clock::now();
        while (!done()) {
            const auto left = patience - (std::chrono::steady_clock::now() - started);
            if (left <= std::chrono::nanoseconds(0) || !waitOnce(lock, left)) return done();
        }
        return true;
    }

private:
    // One wait for a notice, of `timeout` at most: false when it ran out.
    bool waitOnce(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::nanoseconds> timeout);

    // The word the kernel waits on: the notices given so far.
    alignas(std::atomic_ref<std::uint32_t>::required_alignment) std::uint32_t notices_ = 0;
};

}  // namespace corvalin
