#pragma once

#include <cstdint>
#include <functional>
#include <random>

#include "console/text_console.h"

namespace corvalin {

// The program's one random generator, seeded by the main menu.
class CardDraws {
public:
    void seed(unsigned seed) { generator_.seed(seed); }
    // A uniform random number in [0, 1).
    double next() { return static_cast<double>(generator_()) / 4294967296.0; }

private:
    std::mt19937 generator_;
};

// Draws one of the numbers 1 to count for which `open` holds, each equally likely, then pauses
// briefly and throws away one key typed meanwhile. Drawing among the open numbers only keeps
// the order a uniform random permutation without a growing wait for the last.
std::int16_t drawOpenNumber(TextConsole& console, CardDraws& draws, std::int16_t count,
                            const std::function<bool(std::int16_t)>& open);

}  // namespace corvalin
