// Measures `corvalin stats` as a whole command over a review log of 100,000 grades of the 120
// cards of one pack, given over the past year (goal: under 100 ms).

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pack.h"
#include "progress/log/review_log.h"
#include "whole_command.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr int kCards = 120;
constexpr int kReviews = 100000;

// Writes the pack and the log; returns the pack's path.
std::string makePackAndLog(const fs::path& folder, const fs::path& database) {
    const fs::path pack = folder / "BENCH.PAK";
    const std::vector<CardIdentity> cards = bench::writeBenchPack(pack, kCards);
    ReviewLog log(database, ReviewLog::Access::ReadWrite, SchedulingSettings{});
    std::vector<Review> grades;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t end = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    constexpr std::int64_t kYear = 365LL * 24 * 3600;
    for (int k = 0; k < kReviews; ++k) {
        const auto card = static_cast<std::size_t>(k % kCards);
        const std::int64_t time = end - kYear + kYear * (k / kCards) / (kReviews / kCards);
        const int grade = k % 7 == 0 ? 2 : 1;
        grades.push_back({{},
                          cards[card],
                          std::chrono::sys_seconds(std::chrono::seconds(time)),
                          grade == 1 ? Grade::Known : Grade::NeedsStudy,
                          grade == 1 ? Rating::Good : Rating::Again,
                          DrillDirection::ReferenceToVerse,
                          ReviewMode::Drill,
                          pack.string()});
    }
    log.store().addAll(grades);
    return pack.string();
}

}  // namespace
}  // namespace corvalin

int main() {
    std::string folder = (std::filesystem::temp_directory_path() / "corvalin-stats-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    const std::filesystem::path database = std::filesystem::path(folder) / "progress.sqlite3";
    const std::string pack = corvalin::makePackAndLog(folder, database);
    ::setenv("CORVALIN_PROGRESS", database.c_str(), 1);

    constexpr int runs = 21;
    std::vector<corvalin::bench::CommandRun> measured;
    for (int run = 0; run < runs; ++run) {
        measured.push_back(corvalin::bench::runWholeCommand({"stats", pack}));
        if (measured.back().status != 0) {
            std::fprintf(stderr, "stats_command_bench: corvalin stats failed (status %d)\n",
                         measured.back().status);
            return 2;
        }
    }
    std::filesystem::remove_all(folder);
    std::sort(measured.begin(), measured.end(),
              [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    double peak = 0;
    for (const auto& run : measured) peak = std::max(peak, run.peakMegabytes);
    const double median = measured[runs / 2].seconds * 1e3;
    std::printf("corvalin stats, one pack of %d cards, a log of %d grades, %d runs\n", corvalin::kCards,
                corvalin::kReviews, runs);
    std::printf("time: median %.1f ms (%.1f to %.1f), goal under 100 ms: %s\n", median,
                measured.front().seconds * 1e3, measured.back().seconds * 1e3,
                median < 100 ? "met" : "MISSED");
    std::printf("peak resident memory: %.1f MB\n", peak);
    return median < 100 ? 0 : 1;
}
