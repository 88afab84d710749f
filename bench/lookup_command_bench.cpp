// Measures `corvalin lookup` as a whole command, the way a user runs it, loading the SWORD
// plugin and the King James module included: Psalm 119 (176 verses, into 35 cards), and
// references that name far more than a pack holds or that SWORD must never read, which end at
// once with a message.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "whole_command.h"

namespace {

struct Lookup {
    std::string what;
    std::string reference;
    int status;  // expected
};

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

}  // namespace

int main() {
    constexpr int runs = 11;
    const std::vector<Lookup> lookups = {
        {"Ps 119", "Ps 119", 0},
        {"Esth 8 (a verse in two parts)", "Esth 8", 0},
        {"the whole Bible 50 times, Ge-;Ge-;...", repeated("Ge-;", 49) + "Ge-", 1},
        {"all 150 psalms", "Ps 1-150", 1},
        {"4105 letters", repeated("A", 4105), 1},
    };
    for (const Lookup& lookup : lookups) {
        std::vector<corvalin::bench::CommandRun> measured;
        for (int run = 0; run < runs; ++run) {
            measured.push_back(
                corvalin::bench::runWholeCommand({"lookup", lookup.reference, "--bible", "KJV"}));
            if (measured.back().status != lookup.status) {
                std::fprintf(stderr, "lookup_command_bench: corvalin lookup %s ended with status %d\n",
                             lookup.what.c_str(), measured.back().status);
                return 2;
            }
        }
        std::sort(measured.begin(), measured.end(),
                  [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
        double peak = 0;
        for (const auto& run : measured) peak = std::max(peak, run.peakMegabytes);
        std::printf("corvalin lookup %s (KJV), %d runs: median %.1f ms (%.1f to %.1f), peak %.1f MB\n",
                    lookup.what.c_str(), runs, measured[runs / 2].seconds * 1e3,
                    measured.front().seconds * 1e3, measured.back().seconds * 1e3, peak);
        std::fflush(stdout);  // before the next command is forked
    }
    return 0;
}
