#include "progress/progress_place.h"

#include <cstdlib>

#include "packs/pack_folder.h"

namespace corvalin {

std::optional<std::filesystem::path> progressDatabase(const std::optional<std::string>& setting,
                                                      const std::optional<std::filesystem::path>& dataHome) {
    if (setting == "off") return std::nullopt;
    if (setting && !setting->empty()) return std::filesystem::path(*setting);
    if (!dataHome) return std::nullopt;
    return *dataHome / "corvalin" / "progress.sqlite3";
}

std::optional<std::filesystem::path> progressDatabaseOfThisRun() {
    const char* setting = std::getenv("CORVALIN_PROGRESS");
    return progressDatabase(setting == nullptr ? std::nullopt : std::optional<std::string>(setting),
                            userDataHome());
}

}  // namespace corvalin
