#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvalin {

// The problems reported of one pack at most; one more line says how many were left out.
inline constexpr std::size_t maxProblemsReported = 100;

// Every problem of a pack, one line of text each: a length that is not a whole number of
// records, more cards than the program loads, separators missing or out of place, and control
// codes. `firstBytes` are the pack's first bytes (at least its first 120 records), `length` the
// length of the whole file. None when the pack is sound.
std::vector<std::string> packProblems(std::string_view firstBytes, std::int64_t length);

}  // namespace corvalin
