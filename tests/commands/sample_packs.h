#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvalin {

// A sample pack's text source in the repository and the name of the pack made of it.
struct SamplePack {
    std::filesystem::path source;
    std::string name;  // ROMROAD.PAK for romroad.txt
};

std::vector<SamplePack> samplePacks();

}  // namespace corvalin
