#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "drill/drill_session.h"
#include "packs/loaded_pack.h"
#include "progress/keeper/progress_keeper.h"

namespace corvalin {

// A drill asked for on the command line: `corvalin drill PACK`.
struct DrillRequest {
    std::string pack;  // as given
    DrillDirection direction = DrillDirection::ReferenceToVerse;
    bool dueOnly = false;  // only the cards due now and those never reviewed
    bool typed = false;    // the answers typed and checked
};

// The pack of a request with the cards it is drilled on.
struct DrillPack {
    LoadedPack loaded;
    std::int64_t packCards = 0;                       // in the file, those left out included
    std::optional<std::chrono::sys_seconds> nextDue;  // of the cards left out
};

// Opens the pack (named from the folder the program was started in) and loads its cards, or
// with dueOnly those the review log has due. Throws Failure when the pack cannot be opened or
// read.
DrillPack loadDrillPack(const DrillRequest& request, const std::filesystem::path& startFolder,
                        ProgressKeeper& progress);

// The drill of the loaded pack asked for, from the program's first screen on.
void drillAsRequested(DrillTools tools, const DrillRequest& request);

}  // namespace corvalin
