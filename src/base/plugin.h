#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/file_fingerprint.h"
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
// wait on for ever, a folder, a file that is not a library), or, when the fingerprint of the
// plugin as it was built is given, a file of another size or other bytes: a plugin cut short
// would end the program with a bus error once loaded.
Result<SharedLibrary> openPlugin(std::span<const std::filesystem::path> places, std::string_view file,
                                 std::optional<FileFingerprint> built = std::nullopt);

// What a plugin makes, and how it is found: each plugin has one entry point, `Made* entry(int
// version)`, that makes a new object the caller owns, or null when the plugin was built for
// another version of the interface.
struct PluginEntry {
    std::string_view file;     // libcorvalin_sword.so
    const char* entry;         // the entry point's name
    int version;               // of the interface the program was built with
    std::string_view purpose;  // for messages: "the Bible look-up"
    // The plugin as it was built, when the build recorded it (see openPlugin()).
    std::optional<FileFingerprint> built = std::nullopt;
};

// A new object from the plugin in the first of `places` that holds it. Fails with Damaged,
// saying "PURPOSE cannot be loaded: " and why.
template <typename Made>
Result<std::unique_ptr<Made>> makeWithPlugin(std::span<const std::filesystem::path> places,
                                             const PluginEntry& plugin) {
    const auto failed = [&](const std::string& why) {
        return Failure::saying(FailureKind::Damaged,
                               std::string(plugin.purpose) + " cannot be loaded: " + why);
    };
    const Result<SharedLibrary> library = openPlugin(places, plugin.file, plugin.built);
    if (!library) return failed(library.failure().what());
    const auto create = library->function<Made* (*)(int)>(plugin.entry);
    if (create == nullptr)
        return failed(library->name() + " is not the plugin of " + std::string(plugin.purpose));
    std::unique_ptr<Made> made(create(plugin.version));
    if (made == nullptr) return failed(library->name() + " is the plugin of another version of corvalin");
    return made;
}

}  // namespace corvalin
