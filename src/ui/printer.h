#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace corvalin {

// A setting as the user gave it, for messages that name it: LPDEST=laser.
struct NamedSetting {
    std::string name;
    std::string value;
};

// Where printouts go: a device or file (CORVALIN_PRINTER), else a queue of the printing system,
// the one named (LPDEST, else PRINTER, as lp takes them) or its default.
struct PrinterSettings {
    std::optional<std::filesystem::path> file;
    std::optional<NamedSetting> queue;
};

// Whether a printer can take a job, and if not, why, in plain words for the screen.
using Readiness = Result<Done>;
inline Readiness notReady(std::string why) {
    return Failure::saying(FailureKind::DeviceFault, std::move(why));
}

// Where a printout goes. Lines are code page 437 bytes; each sink converts for its destination.
class Printer {
public:
    virtual ~Printer() = default;

    // Whether the destination is there and ready to accept a job. Prints nothing.
    virtual Readiness isReady() = 0;
    // Starts one job named after the pack. Throws Failure when the destination refuses it.
    virtual void beginJob(std::string_view title) = 0;
    // One line of the listing; the sink adds the line end. Throws Failure.
    virtual void writeLine(std::string_view cp437Line) = 0;
    // Completes the job, so that it prints. Throws Failure.
    virtual void endJob() = 0;
    // Abandons a started job so that nothing half-printed is left queued.
    virtual void cancelJob() noexcept = 0;

    // What the program does again and again while a destination is slow to take a line: it
    // shows its screen and lets the exit key and the end signals through, which leave by
    // throwing out of it.
    void whileWaiting(std::function<void()> action) { whileWaiting_ = std::move(action); }

protected:
    void keepWaiting() const {
        if (whileWaiting_) whileWaiting_();
    }

private:
    std::function<void()> whileWaiting_;
};

}  // namespace corvalin
