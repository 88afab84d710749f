#include "bible/bible_plugin.h"

#include "base/plugin.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginFile = CORVALIN_BIBLE_PLUGIN_FILE;

Failure failed(const std::string& why) {
    return Failure::saying(FailureKind::Damaged, "the Bible look-up cannot be loaded: " + why);
}

}  // namespace

std::vector<fs::path> biblePluginPlaces(const fs::path& executable) {
    return pluginPlaces(executable, kPluginFile);
}

std::vector<fs::path> biblePluginPlacesOfThisProgram() { return pluginPlacesOfThisProgram(kPluginFile); }

Result<std::unique_ptr<BibleSource>> openBibleSource(std::span<const fs::path> places) {
    const Result<SharedLibrary> plugin = openPlugin(places, kPluginFile);
    if (!plugin) return failed(plugin.failure().what());
    const auto create = plugin->function<decltype(&corvalinCreateBibleSource)>(createBibleSourceSymbol);
    if (create == nullptr) return failed(plugin->name() + " is not the Bible plugin");
    std::unique_ptr<BibleSource> source(create(bibleSourceVersion));
    if (source == nullptr) return failed(plugin->name() + " is the plugin of another version of corvalin");
    return source;
}

}  // namespace corvalin
