/*
 * Keeps one text for each name in the meta table. value() and keep() reach the table, and the
 * other methods turn its texts into numbers, weights and schedulings and back. Values that belong
 * together are written in an outer transaction, which the one inside keep() joins. A number that
 * is absent or malformed is read as nothing.
 */
#include "progress/log/log_meta.h"

#include <charconv>
#include <cstdint>

namespace corvalin {
namespace {

// These are the keys in logs already on disk: with one changed, the value kept under the old name
// would no longer be found.
constexpr const char* kScheduleMeta = "schedule";
constexpr const char* kDayStartMeta = "day start";
constexpr const char* kRetentionMeta = "retention";
constexpr const char* kDeviceMeta = "device";
constexpr const char* kWeightsMeta = "weights";
constexpr const char* kFitMeta = "weights fitted";
constexpr const char* kHeldBackMeta = "grades held back from";

template <typename Number>
std::optional<Number> numberOf(const std::optional<std::string>& text) {
    Number number{};
    if (!text) return std::nullopt;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    // The whole text has to be the number: "4" gives 4, but "4h" stops before the end and gives
    // nothing, as does a number too large for its type.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return number;
}

}  // namespace

std::optional<std::string> LogMeta::value(const std::string& name) const {
    return log_.query("SELECT value FROM meta WHERE name = ?").bind(1, name).firstText();
}

void LogMeta::keep(const std::string& name, const std::string& value) const {
    log_.inTransaction([&] {
        log_.query("INSERT OR REPLACE INTO meta (name, value) VALUES (?, ?)")
            .bind(1, name)
            .bind(2, value)
            .run();
    });
}

std::string LogMeta::deviceName(const std::string& proposed) const {
    log_.inTransaction([&] {
        log_.query("INSERT OR IGNORE INTO meta (name, value) VALUES (?, ?)")
            .bind(1, std::string(kDeviceMeta))
            .bind(2, proposed)
            .run();
    });
    // Read back rather than returning `proposed`, since the insert is ignored when a name is there
    // already, and the kept one wins.
    return keptDeviceName().value_or(proposed);
}

std::optional<std::string> LogMeta::keptDeviceName() const { return value(kDeviceMeta); }

std::optional<std::chrono::sys_seconds> LogMeta::heldBackFrom() const {
    const std::optional<std::int64_t> seconds = numberOf<std::int64_t>(value(kHeldBackMeta));
    if (!seconds) return std::nullopt;
    return std::chrono::sys_seconds(std::chrono::seconds(*seconds));
}

void LogMeta::keepHeldBackFrom(std::optional<std::chrono::sys_seconds> time) const {
    keep(kHeldBackMeta, time ? std::to_string(time->time_since_epoch().count()) : "");
}

std::optional<WeightsFit> LogMeta::keptFit() const {
    const std::optional<std::string> weights = value(kWeightsMeta);
    const std::optional<std::string> fit = value(kFitMeta);
    // The two texts are of use only together: with either one absent there is no fit, and
    // schedulingUnder() goes on with the default weights.
    if (!weights || !fit) return std::nullopt;
    return fitOfTexts(*weights, *fit);
}

void LogMeta::keepFit(const WeightsFit& fit) const {
    // One transaction around both, so that a failure between them cannot leave the weights of one
    // fit beside the text of another.
    log_.inTransaction([&] {
        keep(kWeightsMeta, weightsText(fit.weights));
        keep(kFitMeta, fitText(fit));
    });
}

Scheduling LogMeta::schedulingUnder(const SchedulingSettings& settings) const {
    const std::optional<WeightsFit> fit = keptFit();
    return Scheduling(settings, fit ? fit->weights : kFsrs6DefaultWeights);
}

std::optional<Scheduling> LogMeta::schedulingInForce() const {
    const std::optional<int> dayStart = numberOf<int>(value(kDayStartMeta));
    const std::optional<double> retention = numberOf<double>(value(kRetentionMeta));
    // Both settings are needed: one without the other counts as no scheduling in force, and no
    // default is put in its place.
    if (!dayStart || !retention) return std::nullopt;
    try {
        return schedulingUnder({*dayStart, *retention});
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // settings no program asks for: the next one asked is kept instead
    }
}

std::optional<std::string> LogMeta::keptStatesFingerprint() const { return value(kScheduleMeta); }

void LogMeta::keepScheduling(const Scheduling& scheduling) const {
    const SchedulingSettings settings = scheduling.settings();
    char retention[32];
    // to_chars writes the shortest text that from_chars reads back as the same double, 0.9 as
    // "0.9", where std::to_string would cut it to six decimals. The longest such text has 24
    // characters, so it fits the buffer.
    const auto written = std::to_chars(retention, retention + sizeof retention, settings.desiredRetention);
    // The settings and the fingerprint change together or not at all. The weights are not written
    // here: schedulingInForce() takes them from keptFit(), so those of `scheduling` come back only
    // if they are the ones kept, or the defaults when none are.
    log_.inTransaction([&] {
        keep(kDayStartMeta, std::to_string(settings.dayStartHour));
        keep(kRetentionMeta, std::string(retention, written.ptr));
        keep(kScheduleMeta, scheduling.fingerprint());
    });
}

}  // namespace corvalin
