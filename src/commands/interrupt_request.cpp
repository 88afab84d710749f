#include "commands/interrupt_request.h"

namespace corvalin {
namespace {

// What a signal handler may touch.
std::atomic<bool> stopRequested = false;
static_assert(std::atomic<bool>::is_always_lock_free);

// Work that cannot look at the flag (a read of a terminal that waits for a line) is ended by
// a second Ctrl-C, as Ctrl-C ends any program.
extern "C" void askToStop(int signal) {
    if (!stopRequested.exchange(true)) return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

InterruptRequest::InterruptRequest() {
    stopRequested.store(false);
    struct sigaction asking {};
    asking.sa_handler = askToStop;
    sigemptyset(&asking.sa_mask);
    // Reads and writes under way go on; the work stops at its next look at the flag.
    asking.sa_flags = SA_RESTART;
    sigaction(SIGINT, &asking, &before_);
}

InterruptRequest::~InterruptRequest() { sigaction(SIGINT, &before_, nullptr); }

const std::atomic<bool>& InterruptRequest::stopAsked() const { return stopRequested; }

}  // namespace corvalin
