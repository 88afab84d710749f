/*
 * Finds a plugin's file and opens it. The folder of the running executable gives the list of
 * places, and openPlugin() walks that list, checks what it finds and only then loads it. Each way
 * to fail ends as Damaged with a sentence for the user.
 */
#include "base/plugin.h"

#include <system_error>

namespace corvalin {
namespace {

namespace fs = std::filesystem;

std::string placesText(std::span<const fs::path> places) {
    std::string text;
    for (const fs::path& place : places) text += (text.empty() ? "" : ", ") + place.string();
    return text;
}

// A plugin is part of the program: one that is missing or is no plugin is a damaged installation.
Failure damaged(std::string why) { return Failure::saying(FailureKind::Damaged, std::move(why)); }

}  // namespace

std::optional<fs::path> executableFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return executable.parent_path();
}

std::vector<fs::path> pluginPlaces(const fs::path& executable, std::string_view file) {
    const fs::path folder = executable.parent_path();
    // For /usr/bin/corvalin and x.so this gives /usr/bin/x.so and /usr/lib/corvalin/x.so;
    // normalizing removes the ".." from the path that messages show.
    return {folder / file, (folder / ".." / "lib" / "corvalin" / file).lexically_normal()};
}

std::vector<fs::path> pluginPlacesOfThisProgram(std::string_view file) {
    const std::optional<fs::path> folder = executableFolder();
    if (!folder) return {};
    // pluginPlaces() takes an executable and drops its last part, so a file name is added for it
    // to drop; which name does not matter.
    return pluginPlaces(*folder / "corvalin", file);
}

Result<SharedLibrary> openPlugin(std::span<const fs::path> places, std::string_view file,
                                 std::optional<FileFingerprint> built) {
    for (const fs::path& place : places) {
        std::error_code error;
        const fs::file_status status = fs::status(place, error);
        // Only absence moves the search on. Whatever exists at a place decides the outcome, so a
        // bad file there is reported and not passed over for a later place.
        if (!fs::exists(status)) continue;
        if (!fs::is_regular_file(status)) return damaged(place.string() + " is not a file");
        if (built) {
            // Must come before the library is opened, since loading is what a truncated file makes
            // dangerous. Without a recorded fingerprint the comparison is skipped.
            const Result<FileFingerprint> found = fingerprintOf(place.string());
            if (!found) return damaged(found.failure().what());
            if (*found != *built) {
                return damaged(place.string() + " is damaged (" + std::to_string(found->size) + " bytes, " +
                               (found->size == built->size ? "other bytes than" : "not the") + " " +
                               std::to_string(built->size) + " it was made with): install corvalin again");
            }
        }
        Result<SharedLibrary> plugin = SharedLibrary::open(place.string());
        // Takes the loader's own text without the "loading PATH" prefix, and turns NotInstalled
        // into Damaged.
        if (!plugin) return damaged(plugin.failure().cause());
        return plugin;
    }
    // An empty list is what pluginPlacesOfThisProgram() returns when the executable is unknown.
    if (places.empty()) {
        return damaged(std::string(file) +
                       " is looked for beside the running program, which cannot be found");
    }
    return damaged(std::string(file) + " is in none of: " + placesText(places));
}

}  // namespace corvalin
