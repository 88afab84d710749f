#pragma once

#include <atomic>
#include <csignal>

namespace corvalin {

// While it lives, Ctrl-C (SIGINT) asks the work under way to stop rather than ending the program
// at once: the work looks at stopAsked() and leaves everything as it was; a second Ctrl-C ends
// the program. The handler before is put back when it goes. One at a time.
class InterruptRequest {
public:
    InterruptRequest();
    ~InterruptRequest();
    InterruptRequest(const InterruptRequest&) = delete;
    InterruptRequest& operator=(const InterruptRequest&) = delete;

    const std::atomic<bool>& stopAsked() const;

private:
    struct sigaction before_ {};
};

}  // namespace corvalin
