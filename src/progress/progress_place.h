#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvalin {

// Where the review log is kept, as the settings of this run choose it: CORVALIN_PROGRESS=PATH,
// or dataHome/corvalin/progress.sqlite3 by default. Nothing when CORVALIN_PROGRESS=off, or
// when there is no data folder to keep it in.
std::optional<std::filesystem::path> progressDatabase(const std::optional<std::string>& setting,
                                                      const std::optional<std::filesystem::path>& dataHome);

// The same from this run's environment.
std::optional<std::filesystem::path> progressDatabaseOfThisRun();

}  // namespace corvalin
