#pragma once

// A pack folder of full packs and a review log of their grades as drills over the past two
// years leave it, for the benchmarks of what reads the log. The cards are verses of the installed
// Bible, which the log knows by their verses, as a drill with the Bible knows them. A log of
// millions of grades takes minutes to write, so it is made once a day and kept in a folder named
// by its shape.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvalin::bench {

struct GradedPacksShape {
    int packs = 1;  // of 120 cards each
    std::int64_t grades = 0;

    std::string name() const;  // "50 packs, 1,000,000 grades"
};

struct GradedPacks {
    std::filesystem::path packFolder;
    std::vector<std::filesystem::path> packs;  // PACK01.PAK on, in the pack folder
    std::filesystem::path log;
};

// The packs and log of this shape kept in `keptIn`, made there first when they are missing or
// were made before today (what is due moves on with the days). Throws std::runtime_error.
GradedPacks gradedPacks(const GradedPacksShape& shape, const std::filesystem::path& keptIn);

}  // namespace corvalin::bench
