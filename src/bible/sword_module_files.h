#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sword {
class SWModule;
class VerseKey;
}  // namespace sword

namespace corvalin {

// Why SWORD cannot be trusted to read the verse from the files of a compressed module (zText),
// if it cannot: SWORD believes the sizes in the module's index, so a damaged index has it fill
// gigabytes of memory for one verse. Modules of other kinds are not looked into. `library` is
// the folder that the module's DataPath starts from.
std::optional<std::string> damagedIndexAt(const sword::SWModule& module, const sword::VerseKey& verse,
                                          const std::filesystem::path& library);

}  // namespace corvalin
