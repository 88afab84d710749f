#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvalin {

// The records of a pack's bytes, as many as the program counts (packCardCount). A last record
// cut short is completed as the program completes it when it loads the pack.
std::vector<std::string> packRecords(std::string_view packBytes);

}  // namespace corvalin
