#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drill/practice_queue.h"
#include "packs/loaded_pack.h"
#include "progress/keeper/progress_keeper.h"
#include "progress/keeper/review_session.h"

namespace corvalin {

// A practice over one or more packs: the packs, the cards to ask in order, and what the session
// knows of every card of the packs by its key, which its answers move on.
struct Practice {
    std::vector<LoadedPack> packs;
    PracticeQueue queue;
    ReviewSession reviews;
};

// Today's practice over the packs at these paths: the cards due now, then up to `newPerDay` new
// cards less those begun today. The same verses in two packs are asked once. A pack that cannot
// be read is left out.
Practice practiceOfToday(std::span<const std::filesystem::path> packs, ProgressKeeper& progress,
                         int newPerDay);
// Learning the new cards of a pack; or, when references are named, the cards of the pack with
// those references (by the verses they name, else by their text), new or not. Throws Failure
// when the pack cannot be read.
Practice practiceOfLearning(const std::filesystem::path& pack, std::span<const std::string> references,
                            ProgressKeeper& progress);

// What a practice holds to ask: the cards due and the new ones, in how many packs.
struct PracticeCount {
    int due = 0;
    int fresh = 0;
    int packs = 0;
};
PracticeCount countOf(const Practice& practice);

}  // namespace corvalin
