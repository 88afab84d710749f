#include "bible/bible_plugin.h"

#include <system_error>

#include "packs/pack_folder.h"
#include "packs/shared_library.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginFile = CORVALIN_BIBLE_PLUGIN_FILE;

std::string placesText(std::span<const fs::path> places) {
    std::string text;
    for (const fs::path& place : places) text += (text.empty() ? "" : ", ") + place.string();
    return text;
}

OpenedBibleSource failed(std::string reason) {
    return {nullptr, "the Bible look-up cannot be loaded: " + std::move(reason)};
}

}  // namespace

std::vector<fs::path> biblePluginPlaces(const fs::path& executable) {
    const fs::path folder = executable.parent_path();
    return {folder / kPluginFile, (folder / ".." / "lib" / "corvalin" / kPluginFile).lexically_normal()};
}

std::vector<fs::path> biblePluginPlacesOfThisProgram() {
    const std::optional<fs::path> folder = executableFolder();
    if (!folder) return {};
    return biblePluginPlaces(*folder / "corvalin");
}

OpenedBibleSource openBibleSource(std::span<const fs::path> places) {
    for (const fs::path& place : places) {
        std::error_code error;
        if (!fs::exists(place, error)) continue;
        const SharedLibrary plugin = openSharedLibrary(place.c_str());
        if (plugin.handle == nullptr) return failed(plugin.problem);
        const auto create = functionIn<decltype(&corvalinCreateBibleSource)>(plugin, createBibleSourceSymbol);
        if (create == nullptr) return failed(place.string() + " is not the Bible plugin");
        std::unique_ptr<BibleSource> source(create(bibleSourceVersion));
        if (source == nullptr) {
            return failed(place.string() + " is the plugin of another version of corvalin");
        }
        return {std::move(source), std::nullopt};
    }
    if (places.empty()) {
        return failed(std::string(kPluginFile) +
                      " is looked for beside the running program, which cannot be found");
    }
    return failed(std::string(kPluginFile) + " is in none of: " + placesText(places));
}

}  // namespace corvalin
