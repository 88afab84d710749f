#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace corvalin {

// What a file of the program's own was when the program was built: its size and a 64-bit
// FNV-1a hash of its bytes, which is quick to take (a millisecond for a plugin) and tells any
// damage apart, though not a forgery.
struct FileFingerprint {
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const FileFingerprint&) const = default;
};

// FNV-1a over the bytes, continuing from `hash`.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ULL);

// The fingerprint of the regular file at `path`; fails with Damaged when it is no regular file
// or cannot be read, without waiting on a FIFO or a device.
Result<FileFingerprint> fingerprintOf(const std::string& path);

}  // namespace corvalin
