#pragma once

#include <string>
#include <string_view>

#include "packs/file_replacement.h"

namespace corvalin {

// All bytes of a file, opened for reading only, so that a missing name is never created.
// Throws CommandError naming the file.
std::string readFileBytes(const std::string& name);

enum class Overwrite { Refuse, Replace };

// Writes a whole file through a temporary file in the same folder, synced and then renamed to
// `name`, so that the name shows either what it held before or all of the new bytes. With
// Overwrite::Refuse an existing file is never replaced. Throws CommandError naming the file.
void writeFileAtomically(const std::string& name, std::string_view bytes, Overwrite overwrite);

}  // namespace corvalin
