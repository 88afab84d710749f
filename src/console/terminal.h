#pragma once

#include <chrono>
#include <optional>

#include "console/key.h"
#include "console/screen.h"

namespace corvalin {

// The PC clock that tone lengths are counted in: 18.2 ticks a second.
inline constexpr double clockTicksPerSecond = 18.2;

// What the console needs from a real or scripted terminal.
class Terminal {
public:
    virtual ~Terminal() = default;

    // Makes the terminal show the screen; sends only what changed since the last call.
    virtual void show(const Screen& screen) = 0;
    // Blocks until a key arrives or the timeout runs out (no timeout: waits without limit).
    // Gives nothing when the time ran out.
    virtual std::optional<Key> waitForKey(std::optional<std::chrono::milliseconds> timeout) = 0;
    virtual void bell() = 0;
    // A tone of the given frequency for a number of clock ticks; 0 ticks
    // silences at once.
    virtual void tone(int hertz, double ticks) = 0;
};

// Thrown out of any wait once the exit key is armed and pressed.
struct ExitRequested {};

// Thrown out of any wait when a signal asks the program to end (SIGINT, SIGTERM, SIGHUP).
struct TerminationRequested {
    int signalNumber;
};

}  // namespace corvalin
