#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/text_console.h"

namespace corvalin {

struct DirectoryEntry {
    std::string name;  // as the file system spells it
    bool isDirectory = false;
};

// The names in a folder that match a wildcard pattern, sorted. The extension is matched
// without regard to case, since packs copied from DOS disks are often lower case; hidden
// names are left out; `error` says why the folder cannot be read.
std::vector<DirectoryEntry> matchingEntries(const std::string& folder, const std::string& pattern,
                                            std::error_code& error);

// The listing's cells: 18 columns a cell (name in 8, dot and extension in 4, then 6 blanks or
// "<DIR> "). A longer name takes as many whole cells as it needs so that it can be read.
std::string listingCell(const DirectoryEntry& entry);

enum class Listing { Listed, NothingMatched, Unlistable };

// The directory listing at the cursor: the folder's path, the matching names four cells a
// row, and the free space. When nothing matches only the path line is written; a folder that
// cannot be read gets a line that says so. The screen goes on after it in every case.
Listing listFiles(TextConsole& console, const std::string& pattern);

// A file system name (UTF-8) as code page 437 text, for the screen.
std::string displayName(std::string_view fileSystemName);

}  // namespace corvalin
