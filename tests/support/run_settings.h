#pragma once

// The settings of a run as the program would make them from an environment of the test's own.

#include <filesystem>
#include <map>
#include <string>

#include "run/settings_from_environment.h"

namespace corvalin {

using EnvironmentValues = std::map<std::string, std::string, std::less<>>;

inline RunSettings settingsWith(const EnvironmentValues& environment,
                                const std::filesystem::path& startFolder = "/start") {
    return *settingsFrom(
        [&](std::string_view name) -> std::optional<std::string> {
            const auto found = environment.find(name);
            if (found == environment.end()) return std::nullopt;
            return found->second;
        },
        startFolder, std::nullopt);
}

}  // namespace corvalin
