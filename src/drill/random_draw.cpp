#include "drill/random_draw.h"

#include <vector>

namespace corvalin {

std::int16_t drawOpenNumber(Program& program, std::int16_t count,
                            const std::function<bool(std::int16_t)>& open) {
    std::vector<std::int16_t> candidates;
    for (std::int16_t n = 1; n <= count; ++n) {
        if (open(n)) candidates.push_back(n);
    }
    const double r = program.drawRandom();
    const auto picked = candidates[static_cast<std::size_t>(r * static_cast<double>(candidates.size()))];
    program.console.pause(Pause::BetweenDraws);
    program.console.readKey();
    return picked;
}

}  // namespace corvalin
