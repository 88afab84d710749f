// Measures `corvalin lookup "Ps 119"` (176 verses, into 35 cards) as a whole command, the way a
// user runs it: loading the SWORD plugin and the King James module included.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "whole_command.h"

int main() {
    constexpr int runs = 11;
    std::vector<corvalin::bench::CommandRun> measured;
    for (int run = 0; run < runs; ++run) {
        measured.push_back(corvalin::bench::runWholeCommand({"lookup", "Ps 119", "--bible", "KJV"}));
        if (measured.back().status != 0) {
            std::fprintf(stderr, "lookup_command_bench: corvalin lookup failed (status %d)\n",
                         measured.back().status);
            return 2;
        }
    }
    std::sort(measured.begin(), measured.end(),
              [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    double peak = 0;
    for (const auto& run : measured) peak = std::max(peak, run.peakMegabytes);
    std::printf("corvalin lookup \"Ps 119\" (KJV), %d runs\n", runs);
    std::printf("time: median %.1f ms (%.1f to %.1f)\n", measured[runs / 2].seconds * 1e3,
                measured.front().seconds * 1e3, measured.back().seconds * 1e3);
    std::printf("peak resident memory: %.1f MB\n", peak);
    return 0;
}
