#include "run/settings_from_environment.h"

#include <charconv>
#include <stdexcept>

#include "progress/fsrs/fsrs_parameters.h"
#include "progress/fsrs/review_day.h"
#include "progress/sync/device_name.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// A setting that is set and not empty.
std::optional<std::string> given(const Environment& environment, std::string_view name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
}

// A folder of the user's by the XDG setting `name`, else the folder of that kind in their home
// (~/.local/share, ~/.local/state).
std::optional<fs::path> userFolderFrom(const Environment& environment, std::string_view name,
                                       std::string_view inHome) {
    if (const auto set = given(environment, name); set && set->starts_with('/')) return fs::path(*set);
    if (const auto home = given(environment, "HOME"); home && home->starts_with('/'))
        return fs::path(*home) / ".local" / inHome;
    return std::nullopt;
}

std::optional<fs::path> dataHomeFrom(const Environment& environment) {
    return userFolderFrom(environment, "XDG_DATA_HOME", "share");
}

// Where the log is kept, or why it is not.
LogSettings logPlaceFrom(const Environment& environment, const fs::path& startFolder,
                         const std::optional<fs::path>& dataHome) {
    LogSettings log;
    if (const auto state = userFolderFrom(environment, "XDG_STATE_HOME", "state"))
        log.spare = *state / "corvalin";
    const std::optional<std::string> setting = given(environment, "CORVALIN_PROGRESS");
    if (setting == "off") {
        log.whyNone = "the progress log is off (CORVALIN_PROGRESS=off)";
        log.turnedOff = true;
    } else if (setting) {
        log.database = startFolder / *setting;
    } else if (dataHome) {
        log.database = *dataHome / "corvalin" / "progress.sqlite3";
    } else {
        log.whyNone =
            "there is no folder to keep the progress log in: set HOME, XDG_DATA_HOME or CORVALIN_PROGRESS";
    }
    return log;
}

// The territory of a locale name such as "en_US.UTF-8" or "fr_CA@euro"; none in "C" or "POSIX".
std::string territoryOf(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = locale.find('_');
    return underscore == std::string_view::npos ? std::string() : std::string(locale.substr(underscore + 1));
}

// The locale that decides the paper, as setlocale finds it.
std::string paperLocale(const Environment& environment) {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        if (const auto locale = given(environment, name)) return *locale;
    }
    return {};
}

// How many new cards a day's practice teaches: "0" to "999".
int newPerDayOf(const std::string& setting) {
    int count = -1;
    const auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), count);
    if (error != std::errc() || end != setting.data() + setting.size() || count < 0 || count > 999) {
        throw std::invalid_argument(
            "CORVALIN_NEW_PER_DAY must be a number of new cards a day, from 0 to 999");
    }
    return count;
}

}  // namespace

Result<RunSettings> settingsFrom(const Environment& environment, const fs::path& startFolder,
                                 const std::optional<std::string>& packsOption) {
    RunSettings settings;
    settings.startFolder = startFolder;
    PackFolderSettings packs{{}, startFolder, dataHomeFrom(environment), sampleFoldersOfThisProgram()};
    if (const auto chosen = packsOption ? packsOption : given(environment, "CORVALIN_PACKS"))
        packs.chosen = startFolder / *chosen;
    settings.log = logPlaceFrom(environment, startFolder, packs.dataHome);
    settings.packs = PackFolder(std::move(packs));
    if (const auto sync = given(environment, "CORVALIN_SYNC")) settings.sync.folder = startFolder / *sync;
    if (const auto device = given(environment, "CORVALIN_DEVICE")) {
        if (!isDeviceName(*device)) {
            return Failure::saying(
                FailureKind::NotUnderstood,
                "CORVALIN_DEVICE must be a name of letters, digits, '.', '-' and '_', at most 64");
        }
        settings.sync.device = *device;
    }
    settings.bible = given(environment, "CORVALIN_BIBLE").value_or("");
    if (const auto printer = given(environment, "CORVALIN_PRINTER"))
        settings.printer.file = startFolder / *printer;
    for (const char* name : {"LPDEST", "PRINTER"}) {
        if (const auto queue = given(environment, name)) {
            settings.printer.queue = NamedSetting{name, *queue};
            break;
        }
    }
    try {
        if (const auto hour = given(environment, "CORVALIN_DAY_STARTS"))
            settings.log.scheduling.dayStartHour = dayStartHourOf(*hour);
        if (const auto retention = given(environment, "CORVALIN_RETENTION"))
            settings.log.scheduling.desiredRetention = desiredRetentionOf(*retention);
        if (const auto fresh = given(environment, "CORVALIN_NEW_PER_DAY"))
            settings.newPerDay = newPerDayOf(*fresh);
    } catch (const std::invalid_argument& unreadable) {
        return Failure::saying(FailureKind::NotUnderstood, unreadable.what());
    }
    settings.paper = {given(environment, "PAPERSIZE").value_or(""), territoryOf(paperLocale(environment))};
    return settings;
}

}  // namespace corvalin
