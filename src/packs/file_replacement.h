#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace corvalin {

// Whether anything, even a dangling symbolic link, has this name.
bool nameExists(const std::string& name);

enum class Replacement { Replace, RefuseExisting };

// Writes the bytes to a new file beside `target` (in its folder, hidden), syncs it, renames it
// to `target` and syncs the folder, so that the name shows either what it held before or all of
// the new bytes, whenever the program is stopped. Returns the new file's descriptor, open for
// reading and writing; on failure -1 with errno set, and nothing left behind.
int replaceFileWhole(const std::string& target, std::string_view bytes, mode_t mode, Replacement how);

}  // namespace corvalin
