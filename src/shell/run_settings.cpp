#include "shell/run_settings.h"

#include <stdexcept>

#include "progress/fsrs_parameters.h"
#include "progress/review_day.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// A setting that is set and not empty.
std::optional<std::string> given(const Environment& environment, std::string_view name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::optional<fs::path> dataHomeFrom(const Environment& environment) {
    if (const auto dataHome = given(environment, "XDG_DATA_HOME"); dataHome && dataHome->starts_with('/'))
        return fs::path(*dataHome);
    if (const auto home = given(environment, "HOME"); home && home->starts_with('/'))
        return fs::path(*home) / ".local" / "share";
    return std::nullopt;
}

ProgressSetting progressFrom(const Environment& environment, const fs::path& startFolder,
                             const std::optional<fs::path>& dataHome) {
    const std::optional<std::string> setting = given(environment, "CORVALIN_PROGRESS");
    if (setting == "off") return {std::nullopt, "the progress log is off (CORVALIN_PROGRESS=off)"};
    if (setting) return {startFolder / *setting, {}};
    if (!dataHome) {
        return {
            std::nullopt,
            "there is no folder to keep the progress log in: set HOME, XDG_DATA_HOME or CORVALIN_PROGRESS"};
    }
    return {*dataHome / "corvalin" / "progress.sqlite3", {}};
}

}  // namespace

Result<RunSettings> settingsFrom(const Environment& environment, const fs::path& startFolder,
                                 const std::optional<std::string>& packsOption) {
    RunSettings settings;
    settings.startFolder = startFolder;
    settings.dataHome = dataHomeFrom(environment);
    if (const auto packs = packsOption ? packsOption : given(environment, "CORVALIN_PACKS"))
        settings.packFolder = startFolder / *packs;
    settings.progress = progressFrom(environment, startFolder, settings.dataHome);
    settings.bible = given(environment, "CORVALIN_BIBLE").value_or("");
    if (const auto printer = given(environment, "CORVALIN_PRINTER"))
        settings.printerFile = startFolder / *printer;
    for (const char* name : {"LPDEST", "PRINTER"}) {
        if (const auto queue = given(environment, name)) {
            settings.printerQueue = NamedSetting{name, *queue};
            break;
        }
    }
    try {
        if (const auto hour = given(environment, "CORVALIN_DAY_STARTS"))
            settings.dayStartHour = dayStartHourOf(*hour);
        if (const auto retention = given(environment, "CORVALIN_RETENTION"))
            settings.desiredRetention = desiredRetentionOf(*retention);
    } catch (const std::invalid_argument& unreadable) {
        return Failure::saying(FailureKind::NotUnderstood, unreadable.what());
    }
    return settings;
}

}  // namespace corvalin
