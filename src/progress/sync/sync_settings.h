#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvalin {

// The folder that the user's file-sync engine keeps the same on their machines, and this
// machine's name there.
struct SyncSettings {
    std::optional<std::filesystem::path> folder;  // --sync DIR, else CORVALIN_SYNC
    std::string device;                           // CORVALIN_DEVICE; empty: the log's own
};

}  // namespace corvalin
