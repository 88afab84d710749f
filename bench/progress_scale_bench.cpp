// Measures what reads the review log over logs of millions of grades, as whole commands: `due`,
// `stats`, and `drill PACK --due` and `today` to their first question in a pseudo-terminal, each
// against reading the table of card states with the sqlite3 shell. Goals: due, stats and drill
// --due under 30 ms and 15 MB with 5,000,000 grades in one pack or over 50 packs; today under
// 50 ms with 1,000,000 grades over 50 packs. Over 50 packs, also `stats` with a sync folder as a
// user who syncs every day has it against `stats` without (goal: at most 1.2 times). The logs,
// and a copy of each synced with its folder, are kept in the build folder for the day.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graded_packs.h"
#include "screen_timing.h"
#include "sync_folder.h"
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

// The grades of another machine that this machine's log took in: a few days of a second machine,
// which has its journal in the folder and its line in the stats.
constexpr std::int64_t kOtherMachinesGrades = 1000;
// Marks a synced copy of a log complete.
constexpr const char* kSyncedMark = "synced";

using Settings = std::vector<std::pair<std::string, std::string>>;

// The program's settings for a run over these packs and this log: nothing of this machine's own
// log, packs or sync folder.
Settings settingsOf(const GradedPacks& packs, const fs::path& home, const fs::path& log) {
    return {{"HOME", home.string()},
            {"CORVALIN_PACKS", packs.packFolder.string()},
            {"CORVALIN_PROGRESS", log.string()}};
}

void useSettings(const Settings& settings) {
    for (const auto& [name, value] : settings) ::setenv(name.c_str(), value.c_str(), 1);
}

PtyOptions fullScreen(const GradedPacks& packs, const fs::path& home, std::vector<std::string> arguments) {
    PtyOptions options;
    options.command = {CORVALIN_BINARY};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.extraEnvironment = settingsOf(packs, home, packs.log);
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
    useSettings(settingsOf(packs, home, packs.log));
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

// A copy of the packs' log as a user who syncs every day has it, with its sync folder: this
// machine's journal written there, the other machine's journal taken in. Made once a day beside
// the packs, since writing a journal of millions of grades takes a while, and made again with
// them.
struct SyncedCopy {
    fs::path log;
    fs::path folder;
};

SyncedCopy syncedCopyOf(const GradedPacks& packs, const fs::path& home) {
    const fs::path kept = packs.log.parent_path() / "synced";
    const SyncedCopy synced{kept / "progress.sqlite3", kept / "sync"};
    if (fs::exists(kept / kSyncedMark)) return synced;
    std::fprintf(stderr, "syncing a copy of the log in %s (once a day)\n", kept.c_str());
    fs::remove_all(kept);
    fs::create_directories(synced.folder);
    copyLog(packs.log, synced.log);
    writeOtherMachinesJournal(synced.folder, gradedCards(packs), kOtherMachinesGrades);
    useSettings(settingsOf(packs, home, synced.log));
    syncOnce(synced.folder);
    std::ofstream(kept / kSyncedMark).close();
    return synced;
}

// Whether stats with the sync folder took at most 1.2 times what stats without it took.
bool measureSyncedStats(const GradedPacksShape& shape, const fs::path& home) {
    const GradedPacks packs = gradedPacks(shape, CORVALIN_BENCH_DATA);
    const SyncedCopy synced = syncedCopyOf(packs, home);
    useSettings(settingsOf(packs, home, synced.log));
    runAsThisMachine();
    const auto stats = [] { return runWholeCommand({"stats"}); };
    const auto statsSynced = [&] { return runWholeCommand({"stats", "--sync", synced.folder.string()}); };
    const auto [withoutRuns, withRuns] = runsInTurn(kRuns, "stats", stats, "stats --sync", statsSynced);
    ::unsetenv("CORVALIN_DEVICE");
    const RunsSummary without = summarise(withoutRuns);
    const RunsSummary with = summarise(withRuns);
    const double ratio = with.medianMilliseconds / without.medianMilliseconds;
    const bool met = ratio <= 1.2;

    std::printf(
        "\n%s synced every day (this machine's journal %s, another machine's of %lld grades, both read "
        "before)\n",
        shape.name().c_str(), megabytesOf(journalOf(synced.folder, kThisMachine)).c_str(),
        static_cast<long long>(kOtherMachinesGrades));
    printHeader();
    printRow("stats, no sync folder", without, 1, "");
    printRow("stats --sync DIR", with, ratio,
             met ? "at most 1.2 times without: met" : "at most 1.2 times without: MISSED");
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
        "ratio: the median against sqlite3's, or against stats without the sync folder\n",
        kRuns);
    bool met = true;
    try {
        met = measureShape({1, 5000000}, home, false) && met;
        met = measureShape({50, 5000000}, home, false) && met;
        met = measureSyncedStats({50, 5000000}, home) && met;
        met = measureShape({50, 1000000}, home, true) && met;
        met = measureSyncedStats({50, 1000000}, home) && met;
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
