// Measures merging through a sync folder as whole `corvalin due` commands: taking in 100,000
// grades that another machine gave to the 120 cards of a pack over a year (goal: under a second
// and 30 MB); taking in 100,000 grades that another machine gave since the last sync into the log
// of 50 packs and 1,000,000 grades (goal: under 1.5 s); and a `due` with the sync folder when
// nothing is new against one without it (goal: under 2 ms more).

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_pack.h"
#include "graded_packs.h"
#include "progress/log/review_line.h"
#include "sync_folder.h"
#include "whole_command.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr int kCards = 120;
constexpr int kGrades = 100000;

// Writes the pack, and the journal of the other machine; gives the pack's path.
std::string makePackAndJournal(const fs::path& folder, const fs::path& sync) {
    const fs::path pack = folder / "BENCH.PAK";
    const std::vector<CardIdentity> cards = bench::writeBenchPack(pack, kCards);
    std::ofstream journal(sync / "corvalin-desktop-1a2b.reviews", std::ios::binary);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t end = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    constexpr std::int64_t kYear = 365LL * 24 * 3600;
    const std::int64_t firstUid = end * 1000000;
    for (int k = 0; k < kGrades; ++k) {
        const bool known = k % 7 != 0;
        const Review grade{"desktop-1a2b:" + std::to_string(firstUid + k),
                           cards[static_cast<std::size_t>(k % kCards)],
                           std::chrono::sys_seconds(
                               std::chrono::seconds(end - kYear + kYear * (k / kCards) / (kGrades / kCards))),
                           known ? Grade::Known : Grade::NeedsStudy,
                           known ? Rating::Good : Rating::Again,
                           DrillDirection::ReferenceToVerse,
                           ReviewMode::Drill,
                           "/home/user/packs/BENCH.PAK"};
        journal << entryLine(grade) << '\n';
    }
    return pack.string();
}

void removeLog(const fs::path& database) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(database.string() + suffix);
}

constexpr bench::GradedPacksShape kGradedShape{50, 1000000};
constexpr int kRunsIntoGradedLog = 5;

// Takes the other machine's grades into a copy of the graded packs' log, made afresh for each
// run: the log as it stood when it last synced, its own journal written (that is done once, in
// `folder`), and the other machine's journal holding all it gave since. Throws
// std::runtime_error.
bench::RunsSummary mergeIntoGradedLog(const fs::path& folder) {
    const bench::GradedPacks packs = bench::gradedPacks(kGradedShape, CORVALIN_BENCH_DATA);
    const fs::path sync = folder / "graded-sync";
    const fs::path lastSynced = folder / "last-synced.sqlite3";
    const fs::path log = folder / "graded.sqlite3";
    fs::create_directories(sync);
    ::setenv("CORVALIN_PACKS", packs.packFolder.c_str(), 1);
    ::setenv("CORVALIN_PROGRESS", lastSynced.c_str(), 1);
    bench::copyLog(packs.log, lastSynced);
    bench::syncOnce(sync);
    bench::writeOtherMachinesJournal(sync, bench::gradedCards(packs), kGrades);

    ::setenv("CORVALIN_PROGRESS", log.c_str(), 1);
    ::setenv("CORVALIN_SYNC", sync.c_str(), 1);
    std::vector<bench::CommandRun> runs;
    for (int run = 0; run < kRunsIntoGradedLog; ++run) {
        bench::copyLog(lastSynced, log);
        ::sync();  // the copy written back to the disk before, not during, the run
        runs.push_back(bench::runWholeCommand({"due"}));
        if (runs.back().status != 0)
            throw std::runtime_error("corvalin due ended with status " + std::to_string(runs.back().status));
    }
    ::unsetenv("CORVALIN_SYNC");
    return bench::summarise(runs);
}

}  // namespace
}  // namespace corvalin

int main() {
    namespace fs = std::filesystem;
    using corvalin::bench::runWholeCommand;
    std::string made = (fs::temp_directory_path() / "corvalin-sync-bench-XXXXXX").string();
    if (::mkdtemp(made.data()) == nullptr) return 1;
    const fs::path folder = made;
    const fs::path sync = folder / "sync";
    fs::create_directories(sync);
    const fs::path database = folder / "progress.sqlite3";
    const std::string pack = corvalin::makePackAndJournal(folder, sync);
    ::setenv("CORVALIN_PROGRESS", database.c_str(), 1);
    ::setenv("CORVALIN_DEVICE", "laptop-3c4d", 1);
    const std::vector<std::string> due{"due", pack};

    // Each run takes all of them in, into a log not made yet.
    ::setenv("CORVALIN_SYNC", sync.c_str(), 1);
    std::vector<corvalin::bench::CommandRun> merging;
    for (int run = 0; run < 5; ++run) {
        corvalin::removeLog(database);
        merging.push_back(runWholeCommand(due));
        if (merging.back().status != 0) {
            std::fprintf(stderr, "sync_merge_bench: corvalin due failed (status %d)\n",
                         merging.back().status);
            return 2;
        }
    }
    const corvalin::bench::RunsSummary merged = corvalin::bench::summarise(merging);

    // Then nothing is new: the same command with the folder, and without it.
    std::vector<corvalin::bench::CommandRun> withFolder;
    std::vector<corvalin::bench::CommandRun> without;
    for (int run = 0; run < 41; ++run) {
        ::setenv("CORVALIN_SYNC", sync.c_str(), 1);
        withFolder.push_back(runWholeCommand(due));
        ::unsetenv("CORVALIN_SYNC");
        without.push_back(runWholeCommand(due));
    }

    corvalin::bench::RunsSummary intoGraded;
    try {
        intoGraded = corvalin::mergeIntoGradedLog(folder);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "sync_merge_bench: %s\n", failure.what());
        fs::remove_all(folder);
        return 2;
    }
    fs::remove_all(folder);
    const corvalin::bench::RunsSummary idle = corvalin::bench::summarise(withFolder);
    const corvalin::bench::RunsSummary plain = corvalin::bench::summarise(without);
    const double added = idle.medianMilliseconds - plain.medianMilliseconds;

    std::printf("corvalin due, one pack of %d cards, the other machine's journal of %d grades\n",
                corvalin::kCards, corvalin::kGrades);
    std::printf(
        "taking them all in: median %.0f ms (%.0f to %.0f), peak %.1f MB; goal under 1 s and 30 MB: %s\n",
        merged.medianMilliseconds, merged.fastestMilliseconds, merged.slowestMilliseconds,
        merged.peakMegabytes,
        merged.medianMilliseconds < 1000 && merged.peakMegabytes < 30 ? "met" : "MISSED");
    std::printf(
        "as many given since the last sync, into the log of %s: median %.0f ms (%.0f to %.0f), peak %.1f MB; "
        "goal under 1.5 s: %s\n",
        corvalin::kGradedShape.name().c_str(), intoGraded.medianMilliseconds, intoGraded.fastestMilliseconds,
        intoGraded.slowestMilliseconds, intoGraded.peakMegabytes,
        intoGraded.medianMilliseconds < 1500 ? "met" : "MISSED");
    std::printf(
        "nothing new: median %.2f ms with the sync folder, %.2f ms without: %.2f ms more; goal under 2 ms: "
        "%s\n",
        idle.medianMilliseconds, plain.medianMilliseconds, added, added < 2 ? "met" : "MISSED");
    return merged.medianMilliseconds < 1000 && merged.peakMegabytes < 30 &&
                   intoGraded.medianMilliseconds < 1500 && added < 2
               ? 0
               : 1;
}
