#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"
#include "run/run_settings.h"

namespace corvalin {

// The settings from the environment and the --packs option, for a program started in
// `startFolder`. Fails with NotUnderstood, naming the setting, when one cannot be read.
Result<RunSettings> settingsFrom(const Environment& environment, const std::filesystem::path& startFolder,
                                 const std::optional<std::string>& packsOption);

}  // namespace corvalin
