// Measures what reads the review log over logs of millions of grades, as whole commands: `due`,
// `stats`, and `drill PACK --due` and `today` to their first question in a pseudo-terminal, each
// against reading the table of card states with the sqlite3 shell. Goals: due, stats and drill
// --due under 30 ms and 15 MB with 5,000,000 grades in one pack or over 50 packs; today under
// 50 ms with 1,000,000 grades over 50 packs. The logs are kept in the build folder for the day.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graded_packs.h"
#include "screen_timing.h"
#include "whole_command.h"

namespace corvalin::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 11;

struct Goal {
    double milliseconds;
    std::optional<double> megabytes;
};

struct Measure {
    const char* what;
    std::function<CommandRun()> run;
    std::optional<Goal> goal;
};

// The program's settings for a run over these packs: nothing of this machine's own log, packs or
// sync folder.
std::vector<std::pair<std::string, std::string>> settingsOf(const GradedPacks& packs, const fs::path& home) {
    return {{"HOME", home.string()},
            {"CORVALIN_PACKS", packs.packFolder.string()},
            {"CORVALIN_PROGRESS", packs.log.string()}};
}

PtyOptions fullScreen(const GradedPacks& packs, const fs::path& home, std::vector<std::string> arguments) {
    PtyOptions options;
    options.command = {CORVALIN_BINARY};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.extraEnvironment = settingsOf(packs, home);
    return options;
}

std::string megabytesOf(const fs::path& file) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(fs::file_size(file)) / 1e6);
    return text;
}

void printHeader() {
    std::printf("  %-36s %9s %9s %8s %7s  %s\n", "measure", "median", "worst", "peak", "ratio", "goal");
}

void printRow(const char* what, const RunsSummary& summary, double ratio, const std::string& verdict) {
    std::printf("  %-36s %6.1f ms %6.1f ms %5.1f MB %7.1f  %s\n", what, summary.medianMilliseconds,
                summary.slowestMilliseconds, summary.peakMegabytes, ratio, verdict.c_str());
}

// Whether the goals were met.
bool measureShape(const GradedPacksShape& shape, const fs::path& home, bool todayHasGoal) {
    const GradedPacks packs = gradedPacks(shape, CORVALIN_BENCH_DATA);
    for (const auto& [name, value] : settingsOf(packs, home)) ::setenv(name.c_str(), value.c_str(), 1);
    const std::optional<Goal> readGoal = todayHasGoal ? std::nullopt : std::optional(Goal{30, 15});
    const std::optional<Goal> todayGoal = todayHasGoal ? std::optional(Goal{50, {}}) : std::nullopt;
    const std::string firstPack = packs.packs.front().filename().string();
    const std::vector<Measure> measures{
        {"due", [] { return runWholeCommand({"due"}); }, readGoal},
        {"stats", [] { return runWholeCommand({"stats"}); }, readGoal},
        {"drill PACK01 --due, first question",
         [&] {
             return runToScreen(fullScreen(packs, home, {"drill", firstPack, "--due"}), kQuestion);
         },
         readGoal},
        {"today, first question", [&] { return runToScreen(fullScreen(packs, home, {"today"}), kQuestion); },
         todayGoal},
    };
    const RunsSummary table = summarise(repeatedRuns(kRuns, "sqlite3", [&] {
        return runCommand("sqlite3", {packs.log.string(), "SELECT * FROM card_states"});
    }));

    std::printf("\n%s (log %s)\n", shape.name().c_str(), megabytesOf(packs.log).c_str());
    printHeader();
    printRow("sqlite3 SELECT * FROM card_states", table, 1, "");
    bool met = true;
    for (const Measure& measure : measures) {
        const RunsSummary summary = summarise(repeatedRuns(kRuns, measure.what, measure.run));
        std::string verdict;
        if (measure.goal) {
            const bool fast = summary.medianMilliseconds < measure.goal->milliseconds;
            const bool small = !measure.goal->megabytes || summary.peakMegabytes < *measure.goal->megabytes;
            met = met && fast && small;
            char text[64];
            std::snprintf(text, sizeof text, "under %.0f ms", measure.goal->milliseconds);
            verdict = text;
            if (measure.goal->megabytes) {
                std::snprintf(text, sizeof text, " and %.0f MB", *measure.goal->megabytes);
                verdict += text;
            }
            verdict += fast && small ? ": met" : ": MISSED";
        }
        printRow(measure.what, summary, summary.medianMilliseconds / table.medianMilliseconds, verdict);
    }
    return met;
}

int run() {
    std::string home = (fs::temp_directory_path() / "corvalin-scale-bench-XXXXXX").string();
    if (::mkdtemp(home.data()) == nullptr) return 1;
    for (const char* setting : {"CORVALIN_SYNC", "CORVALIN_DEVICE", "CORVALIN_DAY_STARTS",
                                "CORVALIN_RETENTION", "CORVALIN_NEW_PER_DAY"})
        ::unsetenv(setting);
    std::printf(
        "the review log read by whole commands, median and worst of %d runs, highest peak memory;\n"
        "ratio: the median against sqlite3's\n",
        kRuns);
    bool met = true;
    try {
        met = measureShape({1, 5000000}, home, false) && met;
        met = measureShape({50, 5000000}, home, false) && met;
        met = measureShape({50, 1000000}, home, true) && met;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "progress_scale_bench: %s\n", failure.what());
        fs::remove_all(home);
        return 2;
    }
    fs::remove_all(home);
    return met ? 0 : 1;
}

}  // namespace
}  // namespace corvalin::bench

int main() { return corvalin::bench::run(); }
