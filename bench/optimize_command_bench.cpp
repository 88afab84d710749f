// Measures `corvalin reviews` and `corvalin optimize` as whole commands over a review log of a
// simulated learner's reviews, a million by default, with their peak memory: the log is read a
// review at a time, so the memory is that of the optimiser's own rows.
//   optimize_command_bench [CARDS]   (120,000 cards give about a million reviews)

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/log/review_log.h"
#include "review_simulation.h"
#include "whole_command.h"

namespace corvalin::bench {
namespace {

namespace fs = std::filesystem;

// Writes the learner's reviews to the log as drills would have; gives how many there are.
std::size_t writeLog(const fs::path& database, int cards) {
    const std::vector<TimedReview> reviews = simulatedReviews({kVerseLearnerWeights, cards, 365, 3});
    std::vector<Review> grades;
    grades.reserve(reviews.size());
    for (std::size_t k = 0; k < reviews.size(); ++k) {
        const std::string number = std::to_string(reviews[k].card);
        grades.push_back(
            {"bench:" + std::to_string(k), identityOfName("Psalm " + number + ":1\nverse " + number, {}),
             reviews[k].time, reviews[k].rating == Rating::Again ? Grade::NeedsStudy : Grade::Known,
             reviews[k].rating, DrillDirection::ReferenceToVerse, ReviewMode::Drill, "/packs/BENCH.PAK"});
    }
    ReviewLog(database, ReviewLog::Access::ReadWrite, SchedulingSettings{}).store().addAll(grades);
    return reviews.size();
}

// The same in a process of its own, so that the memory it takes is not counted in the commands
// forked from this one; gives how many reviews there are.
std::size_t makeLog(const fs::path& database, int cards) {
    int counted[2];
    if (::pipe(counted) != 0) return 0;
    const pid_t child = ::fork();
    if (child == 0) {
        const std::size_t count = writeLog(database, cards);
        const bool told = ::write(counted[1], &count, sizeof count) == sizeof count;
        ::_exit(told ? 0 : 1);
    }
    ::close(counted[1]);
    std::size_t count = 0;
    if (::read(counted[0], &count, sizeof count) != sizeof count) count = 0;
    ::close(counted[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return count;
}

bool measure(const char* what, const std::vector<std::string>& arguments) {
    std::fflush(stdout);  // else the child writes what is buffered once more
    const CommandRun run = runWholeCommand(arguments);
    std::printf("%-34s %8.2f s  %7.1f MB peak  (status %d)\n", what, run.seconds, run.peakMegabytes,
                run.status);
    return run.status == 0;
}

}  // namespace
}  // namespace corvalin::bench

int main(int argc, char** argv) {
    using namespace corvalin;
    const int cards = argc > 1 ? std::atoi(argv[1]) : 120000;
    std::string folder = (std::filesystem::temp_directory_path() / "corvalin-optimize-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    const std::filesystem::path database = std::filesystem::path(folder) / "progress.sqlite3";
    const std::filesystem::path table = std::filesystem::path(folder) / "reviews.tsv";
    ::setenv("CORVALIN_PROGRESS", database.c_str(), 1);
    std::printf("a log of %zu reviews of %d simulated cards\n", bench::makeLog(database, cards), cards);

    const std::string write = std::string("\"") + CORVALIN_BINARY + "\" reviews > \"" + table.string() + "\"";
    std::fflush(stdout);
    bool ok = bench::measure("reviews (to /dev/null)", {"reviews"});
    ok = ok && std::system(write.c_str()) == 0;
    ok = ok && bench::measure("optimize --dry-run", {"optimize", "--dry-run"});
    ok = ok && bench::measure("optimize --from TABLE --dry-run",
                              {"optimize", "--from", table.string(), "--dry-run"});
    ok = ok && bench::measure("optimize (kept: every card afresh)", {"optimize"});
    std::filesystem::remove_all(folder);
    return ok ? 0 : 2;
}
