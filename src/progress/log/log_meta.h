#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "progress/fsrs/scheduling.h"
#include "progress/fsrs/weights_fit.h"
#include "progress/log/log_connection.h"

namespace corvalin {

// The values a log keeps for this machine beside the grades, by name: its name in a sync folder,
// how far the journals are written and read, the weights fitted to the user's reviews, and the
// scheduling in force.
class LogMeta {
public:
    explicit LogMeta(const LogConnection& log) : log_(log) {}

    std::optional<std::string> value(const std::string& name) const;
    // Kept within the transaction under way, or in one of its own.
    void keep(const std::string& name, const std::string& value) const;

    // This machine's name in the log, kept from its first run; `proposed` when it has none yet,
    // which is then kept.
    std::string deviceName(const std::string& proposed) const;
    // The name kept, without keeping one.
    std::optional<std::string> keptDeviceName() const;

    // The weights fitted to the user's reviews that the log keeps, when it keeps any it can read.
    std::optional<WeightsFit> keptFit() const;
    void keepFit(const WeightsFit& fit) const;

    // The scheduling in force: the settings it was last asked for, and the weights kept (else the
    // published ones); nothing when the log was never asked for any.
    std::optional<Scheduling> schedulingInForce() const;
    // The scheduling under these settings with the weights kept.
    Scheduling schedulingUnder(const SchedulingSettings& settings) const;
    // What the kept states were worked out under (Scheduling::fingerprint).
    std::optional<std::string> keptStatesFingerprint() const;
    // Keeps the scheduling as the one in force, its states worked out under it.
    void keepScheduling(const Scheduling& scheduling) const;

    // The time of the earliest grade in the log that was dated later than latestInForce() when
    // the log last looked; nothing when there was none. Kept, or forgotten with nothing.
    std::optional<std::chrono::sys_seconds> heldBackFrom() const;
    void keepHeldBackFrom(std::optional<std::chrono::sys_seconds> time) const;

private:
    const LogConnection& log_;
};

}  // namespace corvalin
