#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace corvalin {

enum class Overwrite { Refuse, Replace };

// Writes a whole pack under `name` in one step (a new file beside it, synced and renamed), so
// that the name shows either what it held before or all of the new bytes. With
// Overwrite::Refuse an existing name is never replaced (EEXIST). An existing pack is replaced
// under the pack lock that the editor takes, keeps its mode and owner, and a link to it stays
// a link: the file it leads to is replaced.
std::error_code writeWholePack(const std::string& name, std::string_view bytes, Overwrite overwrite);

}  // namespace corvalin
