#pragma once

#include <cstdint>
#include <string_view>

namespace corvalin {

// FNV-1a over the bytes: a quick hash that tells texts apart, for names and marks, not secrets.
constexpr std::uint64_t textHash(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace corvalin
