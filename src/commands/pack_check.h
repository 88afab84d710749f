#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvalin {

// Every problem of a pack's bytes, one line of text each: a length that is not a whole number
// of records, more cards than the program loads, separators missing or out of place, and
// control codes. None when the pack is sound.
std::vector<std::string> packProblems(std::string_view packBytes);

}  // namespace corvalin
