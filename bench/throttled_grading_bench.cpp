// Grading on a slow disk: the review log of 50 packs and a million grades on a file system that
// takes 20 writes a second, the program in a pseudo-terminal graded as fast as its screens come.
// For a day's practice of 600 cards due and for drills of five packs of 120 cards: the time from
// a grade's key to the next question (goal: the 99th percentile and the worst of 600 grades
// under 20 ms), and from Ctrl-Q to the end of the program, with where the last grades went.
// Needs root, a loop device and the block I/O controller of cgroups; says so and ends
// otherwise.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graded_packs.h"
#include "progress/log/sqlite_database.h"
#include "screen_timing.h"
#include "spread.h"
#include "throttled_disk.h"

namespace corvalin::bench {
namespace {

namespace fs = std::filesystem;
using Clock = PtySession::Clock;

constexpr int kWritesPerSecond = 20;
const ScreenMarks kGradingMenu{{21, 17, " 2 - Needs more study"}, {23, 31, " Select 1, 2, or 3 "}};
const ScreenMarks kDrillDone{{17, 18, "  You have been quizzed with all verses/refs  "}};
// The exit waits 10 s for the grades, and then for the write under way.
constexpr std::chrono::seconds kLongestExit{300};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One run of the program graded through: each grade's time to the next question, and the exit.
struct Session {
    std::vector<double> grades;
    double exitMilliseconds = 0;
    double peakMegabytes = 0;
};

// Grades `count` cards 1, each as soon as its question stands, the last followed by `last`;
// then Ctrl-Q.
Session gradeThrough(const PtyOptions& options, int count, const ScreenMarks& last) {
    Session run;
    PtySession session(options);
    waitForScreen(session, kQuestion);
    for (int n = 1; n <= count; ++n) {
        session.type(" ");
        waitForScreen(session, kGradingMenu);
        const auto pressed = Clock::now();
        session.type("1");
        waitForScreen(session, n < count ? kQuestion : last);
        run.grades.push_back(millisecondsSince(pressed));
    }
    const auto pressed = Clock::now();
    session.sendBytes("\x11");
    const std::optional<ExitStatus> status = session.waitForExit(kLongestExit);
    if (!status || !status->exited || status->code != 0)
        throw std::runtime_error("the program did not end well on Ctrl-Q:\n" + session.numberedScreen());
    run.exitMilliseconds = millisecondsSince(pressed);
    run.peakMegabytes = static_cast<double>(status->peakResidentKilobytes()) / 1024.0;
    return run;
}

// The packs and their log copied onto the disk afresh, and on it for good before the grading.
struct OnDisk {
    fs::path packs;
    fs::path log;
};

OnDisk copyOnto(const ThrottledDisk& disk, const GradedPacks& graded) {
    const OnDisk copy{disk.mountPoint() / "packs", disk.mountPoint() / "progress.sqlite3"};
    fs::remove_all(copy.packs);
    for (const fs::directory_entry& file : fs::directory_iterator(disk.mountPoint())) {
        if (file.path().filename().string().starts_with("progress.sqlite3")) fs::remove(file.path());
    }
    fs::copy(graded.packFolder, copy.packs);
    fs::copy_file(graded.log, copy.log);
    ::sync();
    return copy;
}

std::int64_t gradesInLog(const fs::path& log) {
    const SqliteDatabase database(log, SqliteDatabase::Access::ReadOnly);
    return database.integer("SELECT count(*) FROM reviews", "counting the grades of");
}

// Lines of the files in which grades wait beside the log for the next run.
std::int64_t gradesWaiting(const fs::path& log) {
    std::int64_t lines = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(log.parent_path())) {
        if (!file.path().filename().string().starts_with(log.filename().string() + "-waiting-")) continue;
        std::ifstream in(file.path());
        lines += std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
    }
    return lines;
}

// One way of grading: the sessions it takes, each run on a fresh copy of the log. Whether the
// goal was met.
bool measure(const char* what, const ThrottledDisk& disk, const GradedPacks& graded, const fs::path& home,
             const std::vector<std::vector<std::string>>& sessions, int gradesEach, const ScreenMarks& last) {
    std::vector<double> grades;
    std::vector<double> exits;
    double peak = 0;
    std::int64_t inLog = 0;
    std::int64_t waiting = 0;
    for (const std::vector<std::string>& arguments : sessions) {
        const OnDisk copy = copyOnto(disk, graded);
        const std::int64_t before = gradesInLog(copy.log);
        PtyOptions options;
        options.command = {CORVALIN_BINARY};
        options.command.insert(options.command.end(), arguments.begin(), arguments.end());
        options.extraEnvironment = {{"HOME", home.string()},
                                    {"CORVALIN_PACKS", copy.packs.string()},
                                    {"CORVALIN_PROGRESS", copy.log.string()}};
        disk.throttle(::getpid());  // and the program this starts
        const Session session = gradeThrough(options, gradesEach, last);
        disk.release(::getpid());
        grades.insert(grades.end(), session.grades.begin(), session.grades.end());
        exits.push_back(session.exitMilliseconds);
        peak = std::max(peak, session.peakMegabytes);
        inLog += gradesInLog(copy.log) - before;
        waiting += gradesWaiting(copy.log);
    }
    const Spread spread = spreadOf(grades);
    const Spread exit = spreadOf(exits);
    const bool met = spread.percentile99 < 20 && spread.worst < 20;
    std::printf("%s\n", what);
    // Where the worst came, so that a slow grade that keeps its place can be found.
    const auto worst = static_cast<int>(std::max_element(grades.begin(), grades.end()) - grades.begin());
    std::printf(
        "  a grade to the next question, %zu grades: median %.1f ms, 99th percentile %.1f ms, worst "
        "%.1f ms (grade %d of session %d); goal under 20 ms: %s\n",
        grades.size(), spread.median, spread.percentile99, spread.worst, worst % gradesEach + 1,
        worst / gradesEach + 1, met ? "met" : "MISSED");
    std::printf("  Ctrl-Q to the end of the program: median %.0f ms, worst %.0f ms, of %zu sessions\n",
                exit.median, exit.worst, exits.size());
    std::printf(
        "  the grades: %lld in the log, %lld waiting beside it for the next run; peak memory %.1f MB\n",
        static_cast<long long>(inLog), static_cast<long long>(waiting), peak);
    std::fflush(stdout);
    return met;
}

int run() {
    std::string made = (fs::temp_directory_path() / "corvalin-throttled-bench-XXXXXX").string();
    if (::mkdtemp(made.data()) == nullptr) return 2;
    const fs::path folder = made;
    const fs::path home = folder / "home";
    fs::create_directories(home);
    bool met = false;
    try {
        const GradedPacks graded = gradedPacks({50, 1000000}, CORVALIN_BENCH_DATA);
        std::optional<ThrottledDisk> disk;
        try {
            disk.emplace(folder, kWritesPerSecond);
        } catch (const std::runtime_error& cannot) {
            std::printf(
                "throttled_grading_bench: this machine cannot throttle a disk, so nothing is measured: %s\n",
                cannot.what());
            fs::remove_all(folder);
            return 2;
        }
        std::printf("the log of 50 packs and 1,000,000 grades on a disk of %d writes a second (%s)\n",
                    kWritesPerSecond, disk->how().c_str());
        const bool today = measure("today: 600 cards due graded 1, then Ctrl-Q at the next question", *disk,
                                   graded, home, {{"today"}}, 600, kQuestion);
        const std::vector<std::vector<std::string>> drills{{"drill", "PACK01.PAK"},
                                                           {"drill", "PACK02.PAK"},
                                                           {"drill", "PACK03.PAK"},
                                                           {"drill", "PACK04.PAK"},
                                                           {"drill", "PACK05.PAK"}};
        const bool drill =
            measure("drill: five packs of 120 cards, each graded 1 through, then Ctrl-Q at its end", *disk,
                    graded, home, drills, 120, kDrillDone);
        met = today && drill;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "throttled_grading_bench: %s\n", failure.what());
        fs::remove_all(folder);
        return 2;
    }
    fs::remove_all(folder);
    return met ? 0 : 1;
}

}  // namespace
}  // namespace corvalin::bench

int main() { return corvalin::bench::run(); }
