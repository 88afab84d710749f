// Measures `corvalin cards` as a whole command, the way a user runs it: a pack of 120 full
// six-line cards into a PDF of twelve sheets, loading the plugin with cairo and pango included
// (goals: under 300 ms and 40 MB). Once on a paper asked for, once on the paper of the printing
// system, which is asked for it.

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "full_verse.h"
#include "packs/scripture_card.h"
#include "whole_command.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr int kCards = 120;
constexpr int kRuns = 11;

std::string makePack(const fs::path& folder) {
    const fs::path pack = folder / "FULL.PAK";
    std::ofstream out(pack, std::ios::binary);
    const std::array<std::string, 6> lines = bench::fullVerse();
    for (int n = 1; n <= kCards; ++n)
        out << ScriptureCard::fromTexts("Ps 119:" + std::to_string(n), lines).toRecord();
    return pack.string();
}

// Whether the goals were met.
bool measure(const char* what, const std::vector<std::string>& arguments) {
    std::vector<bench::CommandRun> runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.push_back(bench::runWholeCommand(arguments));
        if (runs.back().status != 0) {
            std::fprintf(stderr, "cards_command_bench: corvalin cards failed (status %d)\n",
                         runs.back().status);
            return false;
        }
    }
    const bench::RunsSummary summary = bench::summarise(runs);
    const bool met = summary.medianMilliseconds < 300 && summary.peakMegabytes < 40;
    std::printf(
        "%s: median %.1f ms (%.1f to %.1f), peak resident memory %.1f MB; goal under 300 ms and "
        "40 MB: %s\n",
        what, summary.medianMilliseconds, summary.fastestMilliseconds, summary.slowestMilliseconds,
        summary.peakMegabytes, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

}  // namespace
}  // namespace corvalin

int main() {
    std::string folder = (std::filesystem::temp_directory_path() / "corvalin-cards-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    const std::string pack = corvalin::makePack(folder);
    const std::string pdf = (std::filesystem::path(folder) / "FULL.pdf").string();
    std::printf("corvalin cards, one pack of %d full six-line cards, %d runs each\n", corvalin::kCards,
                corvalin::kRuns);
    // Not left in the buffer for each run's copy of this process to write again.
    std::fflush(stdout);
    const bool asked = corvalin::measure("--paper a4", {"cards", pack, "-o", pdf, "--paper", "a4"});
    const bool found = corvalin::measure("the printing system's paper", {"cards", pack, "-o", pdf});
    std::filesystem::remove_all(folder);
    return asked && found ? 0 : 1;
}
