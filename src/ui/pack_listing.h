#pragma once

#include <filesystem>
#include <string>

#include "console/text_console.h"
#include "packs/folder_contents.h"

namespace corvalin {

// The listing's cells: 18 columns a cell (name in 8, dot and extension in 4, then 6 blanks or
// "<DIR> "). A longer name takes as many whole cells as it needs so that it can be read.
std::string listingCell(const DirectoryEntry& entry);

enum class Listing { Listed, NothingMatched, Unlistable };

// The listing of a folder at the cursor: its path, the matching names four cells a row, and
// the free space. When nothing matches only the path line is written; a folder that cannot be
// read gets a line that says so. The screen goes on after it in every case.
Listing listFiles(TextConsole& console, const std::filesystem::path& folder, const std::string& pattern);

}  // namespace corvalin
