#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/text_console.h"

namespace corvalin {

struct DirectoryEntry {
    std::string name;  // as the file system spells it
    bool isDirectory = false;
};

// The names in a folder that match a wildcard pattern, sorted. The extension is matched
// without regard to case, since packs copied from DOS disks are often lower case; hidden
// names are left out.
std::vector<DirectoryEntry> matchingEntries(const std::string& folder, const std::string& pattern);

// The listing's cells: 18 columns a cell (name in 8, dot and extension in 4, then 6 blanks or
// "<DIR> "). A longer name takes as many whole cells as it needs so that it can be read.
std::string listingCell(const DirectoryEntry& entry);

// The directory listing at the cursor: the folder's path, the matching names four cells a
// row, and the free space. Throws Failure(FileNotFound, operation) after the path line when
// nothing matches.
void listFiles(TextConsole& console, const std::string& pattern, FailingOperation operation);

// A file system name (UTF-8) as code page 437 text, for the screen.
std::string displayName(std::string_view fileSystemName);

}  // namespace corvalin
