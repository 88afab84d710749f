/*
 * Collects the pack sources that lie directly in the CORVALIN_SAMPLE_SOURCES folder, in whatever
 * order the directory yields them.
 */
#include "sample_packs.h"

#include <algorithm>
#include <cctype>

namespace corvalin {

std::vector<SamplePack> samplePacks() {
    std::vector<SamplePack> packs;
    for (const auto& entry : std::filesystem::directory_iterator(CORVALIN_SAMPLE_SOURCES)) {
        const std::filesystem::path& source = entry.path();
        // The build's CMakeLists.txt has the same extension as the sources, so it is left out by
        // name.
        if (source.extension() != ".txt" || source.filename() == "CMakeLists.txt") continue;
        std::string name = source.stem().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        packs.push_back({source, name + ".PAK"});
    }
    return packs;
}

}  // namespace corvalin
