#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bible/bible_source.h"

namespace corvalin {

// Where the SWORD plugin is looked for, in order, for the program at `executable`: beside it,
// as in the build tree, then in ../lib/corvalin, where it is installed.
std::vector<std::filesystem::path> biblePluginPlaces(const std::filesystem::path& executable);

// The places for the running program (found through /proc/self/exe); none when it cannot be
// found.
std::vector<std::filesystem::path> biblePluginPlacesOfThisProgram();

struct OpenedBibleSource {
    std::unique_ptr<BibleSource> source;
    std::optional<std::string> problem;  // why there is no source
};

// A new source from the first of `places` that holds the plugin. The plugin is loaded once and
// stays loaded: SWORD keeps state of its own for the life of the process.
OpenedBibleSource openBibleSource(std::span<const std::filesystem::path> places);

}  // namespace corvalin
