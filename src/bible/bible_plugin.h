#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "base/result.h"
#include "bible/bible_source.h"

namespace corvalin {

// Where the SWORD plugin is looked for, for the program at `executable` (pluginPlaces()).
std::vector<std::filesystem::path> biblePluginPlaces(const std::filesystem::path& executable);
// The same for the running program.
std::vector<std::filesystem::path> biblePluginPlacesOfThisProgram();

// A new source from the first of `places` that holds the plugin. The plugin is loaded once and
// stays loaded: SWORD keeps state of its own for the life of the process. Fails with Damaged.
Result<std::unique_ptr<BibleSource>> openBibleSource(std::span<const std::filesystem::path> places);

}  // namespace corvalin
