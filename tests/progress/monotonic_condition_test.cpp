// The condition the grade writer and the program wait on: a notice is never lost, it wakes
// every thread that waits, and a wait that none answers runs out.

#include "progress/keeper/monotonic_condition.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvalin {
namespace {

TEST(MonotonicCondition, OneNoticeWakesEveryWaiterAndAWaitNoneAnswersRunsOut) {
    std::mutex mutex;
    MonotonicCondition changed;
    int waiting = 0;
    bool ready = false;
    int woken = 0;
    const auto waiter = [&] {
        std::unique_lock lock(mutex);
        ++waiting;
        changed.wait(lock, [&] { return ready; });
        ++woken;
    };
    std::thread first(waiter);
    std::thread second(waiter);
    // Both have looked at `ready` and wait, or are about to, once they let the lock go.
    for (;;) {
        const std::lock_guard lock(mutex);
        if (waiting == 2) break;
    }
    {
        const std::lock_guard lock(mutex);
        ready = true;
    }
    changed.notify_all();
    first.join();
    second.join();
    EXPECT_EQ(woken, 2);

    std::unique_lock lock(mutex);
    EXPECT_FALSE(changed.wait_for(lock, std::chrono::milliseconds(20), [] { return false; }));
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::hours(1), [] { return true; }));
}

}  // namespace
}  // namespace corvalin
