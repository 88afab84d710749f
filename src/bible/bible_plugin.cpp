#include "bible/bible_plugin.h"

#include "base/plugin.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPluginFile = CORVALIN_BIBLE_PLUGIN_FILE;

}  // namespace

// The plugin as it was built, recorded by the build in a source of its own.
extern const FileFingerprint biblePluginFingerprint;

std::vector<fs::path> biblePluginPlaces(const fs::path& executable) {
    return pluginPlaces(executable, kPluginFile);
}

std::vector<fs::path> biblePluginPlacesOfThisProgram() { return pluginPlacesOfThisProgram(kPluginFile); }

Result<std::unique_ptr<BibleSource>> openBibleSource(std::span<const fs::path> places) {
    return makeWithPlugin<BibleSource>(places, {kPluginFile, createBibleSourceSymbol, bibleSourceVersion,
                                                "the Bible look-up", biblePluginFingerprint});
}

}  // namespace corvalin
