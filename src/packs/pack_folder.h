#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvalin {

// The folder of the running program's executable; nothing when it cannot be told.
std::optional<std::filesystem::path> executableFolder();

// Where the sample packs of this program are: installed (../share/corvalin beside bin/), or in
// the build tree (samples/ beside the executable).
std::vector<std::filesystem::path> sampleFolders(const std::filesystem::path& executableFolder);

// $XDG_DATA_HOME, else ~/.local/share; nothing when neither is an absolute path.
std::optional<std::filesystem::path> userDataHome();

// What decides the folder that the full-screen program works in.
struct PackFolderSettings {
    std::optional<std::filesystem::path> chosen;    // --packs DIR, else CORVALIN_PACKS
    std::filesystem::path current;                  // the folder the program was started in
    std::optional<std::filesystem::path> dataHome;  // XDG_DATA_HOME, else ~/.local/share
    std::vector<std::filesystem::path> samples;     // sampleFolders()
};

struct PackFolderFound {
    std::filesystem::path folder;
    std::optional<std::string> problem;  // a chosen folder that is none; the program stops
};

// The folder chosen, else the current folder when it holds a pack, else the user's own pack
// folder (dataHome/corvalin/packs), which is made on first use and given copies of the sample
// packs it lacks (a pack there is never overwritten). When the user's folder cannot be made,
// the current folder serves.
PackFolderFound findPackFolder(const PackFolderSettings& settings);

// The settings as this run of the program has them: `chosen` is the --packs option, else
// CORVALIN_PACKS.
PackFolderSettings packFolderSettingsOfThisRun(const std::optional<std::string>& packsOption);

}  // namespace corvalin
