#include "drill/random_draw.h"

#include <vector>

namespace corvalin {

std::int16_t drawOpenNumber(TextConsole& console, CardDraws& draws, std::int16_t count,
                            const std::function<bool(std::int16_t)>& open) {
    std::vector<std::int16_t> candidates;
    for (std::int16_t n = 1; n <= count; ++n) {
        if (open(n)) candidates.push_back(n);
    }
    const double r = draws.next();
    const auto picked = candidates[static_cast<std::size_t>(r * static_cast<double>(candidates.size()))];
    console.pause(Pause::BetweenDraws);
    console.readKey();
    return picked;
}

}  // namespace corvalin
