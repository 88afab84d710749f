#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/shared_library.h"

namespace corvalin {

// The folder of the running program's executable; nothing when it cannot be told.
std::optional<std::filesystem::path> executableFolder();

// Where a plugin of the program at `executable` is looked for, in order: beside it, as in the
// build tree, then in ../lib/corvalin, where it is installed.
std::vector<std::filesystem::path> pluginPlaces(const std::filesystem::path& executable,
                                                std::string_view file);
// The same for the running program; none when it cannot be found.
std::vector<std::filesystem::path> pluginPlacesOfThisProgram(std::string_view file);

// The first of `places` that is there, opened as a plugin of this program. Fails with Damaged,
// saying why, when none is there or what is there is no plugin (a FIFO, which dlopen would
// wait on for ever, a folder, a file that is not a library).
Result<SharedLibrary> openPlugin(std::span<const std::filesystem::path> places, std::string_view file);

}  // namespace corvalin
