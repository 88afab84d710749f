#pragma once

// A scripted terminal that clocks the program's own work for each key: the CPU time from a key
// handed out to the next wait for the person (a wait without a time limit; pauses pass at once).

#include <chrono>
#include <optional>
#include <vector>

#include "support/scripted_terminal.h"
#include "thread_cpu_time.h"

namespace corvalin::bench {

class KeyTimingTerminal : public testing::ScriptedTerminal {
public:
    std::optional<Key> waitForKey(std::optional<std::chrono::milliseconds> timeout) override {
        if (!timeout && handedOutAt_) {
            perKey_.push_back(threadCpuMilliseconds() - *handedOutAt_);
            handedOutAt_.reset();
        }
        std::optional<Key> key = ScriptedTerminal::waitForKey(timeout);
        if (key && !timeout) handedOutAt_ = threadCpuMilliseconds();
        return key;
    }
    // Each key's time, in the order given; a key after which the program did not wait again has
    // none.
    const std::vector<double>& perKey() const { return perKey_; }

private:
    std::optional<double> handedOutAt_;
    std::vector<double> perKey_;
};

}  // namespace corvalin::bench
