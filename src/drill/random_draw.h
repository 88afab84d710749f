#pragma once

#include <cstdint>
#include <functional>

#include "ui/program.h"

namespace corvalin {

// Draws one of the numbers 1 to count for which `open` holds, each equally likely, with the
// program's random generator, then pauses briefly and throws away one key typed meanwhile.
// Drawing among the open numbers only keeps the order a uniform random permutation without a
// growing wait for the last.
std::int16_t drawOpenNumber(Program& program, std::int16_t count,
                            const std::function<bool(std::int16_t)>& open);

}  // namespace corvalin
