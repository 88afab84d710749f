#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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

// The file a typed name means: the name itself when something has that name; otherwise the one
// file in the name's folder whose name is the same without regard to case, when there is
// exactly one (packs copied from DOS disks are upper case, and DOS users type lower case);
// otherwise the name as typed.
std::string nameOnDisk(const std::string& name);

// The path that a name typed at a pack prompt means: a name from the pack folder. An empty
// name stays empty, for the open to refuse it as no name.
std::string inFolder(const std::filesystem::path& folder, const std::string& name);

// The bytes free for the user on the folder's file system; 0 when it cannot be told.
std::uint64_t freeBytes(const std::string& folder);

}  // namespace corvalin
