#pragma once

// A pack folder of full packs and a review log of their grades as drills over the past two
// years leave it, for the benchmarks of what reads the log. The cards are verses of the installed
// Bible, which the log knows by their verses, as a drill with the Bible knows them. A log of
// millions of grades takes minutes to write, so it is made once a day and kept in a folder named
// by its shape.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/log/card_identity.h"

namespace corvalin::bench {

// The machine that gave the grades of the log, as their uids name it.
inline constexpr const char* kGradingMachine = "bench-1a2b";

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

// A card of the packs as the log knows it: by its name in its pack and the key the log gave it,
// with the time of its last grade there.
struct GradedCard {
    CardIdentity card;
    std::filesystem::path pack;
    std::chrono::sys_seconds lastGraded;
};

// The cards of the packs in their order, as their log knows them; read from the packs and the
// log as they stand, so that they tell what the program itself will find. Throws
// std::runtime_error when a card is not in the log.
std::vector<GradedCard> gradedCards(const GradedPacks& packs);

}  // namespace corvalin::bench
