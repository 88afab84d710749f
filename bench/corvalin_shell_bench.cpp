// Measures the built program as a person's terminal meets it: the CPU it
// burns while waiting at the main menu, the bytes a refused key costs, the
// time to the complete title screen and the peak resident memory; and the time
// from the key on the title screen to the complete main menu, whose last row
// offers today's practice, with no review log, with one of 1,000,000 grades
// over 50 packs, and with those packs and no log yet.

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graded_packs.h"
#include "pty_session.h"

namespace corvalin {
namespace {

using std::chrono::milliseconds;

constexpr std::string_view kTitlePrompt = " Press any key to continue, or F1 to exit ";
constexpr std::string_view kMenuPrompt = " Press selection to continue, or F1 to exit ";

// A fresh, empty working folder for the program, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvalin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The program in an empty home and pack folder: no log, no packs of this machine's.
PtyOptions programOptions(const ScratchFolder& folder) {
    PtyOptions options;
    options.command = {CORVALIN_BINARY};
    options.workingDirectory = folder.path();
    options.extraEnvironment = {{"HOME", folder.path().string()}, {"CORVALIN_PACKS", folder.path().string()}};
    return options;
}

void require(bool condition, const PtySession& session, const char* what) {
    if (!condition) throw std::runtime_error(std::string(what) + "\n" + session.numberedScreen());
}

void reachMainMenu(PtySession& session) {
    require(session.waitForText(23, 20, kTitlePrompt), session, "no title screen");
    session.type("a");
    require(session.waitForText(23, 19, kMenuPrompt), session, "no main menu");
    require(session.waitForQuiet(milliseconds(200)), session, "the main menu does not settle");
}

// utime + stime in clock ticks, fields 14 and 15 of /proc/PID/stat (after the parenthesised name).
double statCpuMilliseconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) ticks += std::stoll(field);
    }
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The same sum with nanosecond resolution, for goals below the 10 ms tick.
double preciseCpuMilliseconds(pid_t pid) {
    clockid_t clock;
    timespec spent{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &spent) != 0) {
        throw std::runtime_error("cannot read the program's CPU clock");
    }
    return static_cast<double>(spent.tv_sec) * 1e3 + static_cast<double>(spent.tv_nsec) / 1e6;
}

struct Row {
    std::string measure;
    std::string value;
    std::string goal;
    bool met;
};

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

Row idleCpu() {
    ScratchFolder folder;
    PtySession session(programOptions(folder));
    reachMainMenu(session);
    const double statBefore = statCpuMilliseconds(session.pid());
    const double preciseBefore = preciseCpuMilliseconds(session.pid());
    session.waitFor([] { return false; }, milliseconds(5000));  // keeps reading what it draws
    const double stat = statCpuMilliseconds(session.pid()) - statBefore;
    const double precise = preciseCpuMilliseconds(session.pid()) - preciseBefore;
    return {"CPU while waiting 5 s at the main menu",
            format("%.3f ms", precise) + format(" (stat %.0f ms)", stat), "0 to 5 ms", precise <= 5.0};
}

Row refusedKeyBytes() {
    ScratchFolder folder;
    PtySession session(programOptions(folder));
    reachMainMenu(session);
    const int bells = session.bellCount();
    session.mark();
    session.type("7");
    require(session.waitFor([&] { return session.bellCount() > bells; }), session,
            "no bell for a refused key");
    session.waitForQuiet(milliseconds(200));
    const std::string_view sent = session.sinceMark();
    return {"bytes sent for a refused key at the menu",
            std::to_string(sent.size()) + " \"" + escapeBytes(sent) + "\"", "only the bell", sent == "\a"};
}

Row startTime() {
    constexpr int runs = 11;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        ScratchFolder folder;
        const auto started = PtySession::Clock::now();
        PtySession session(programOptions(folder));
        require(session.waitForText(23, 20, kTitlePrompt), session, "no title screen");
        times.push_back(
            std::chrono::duration<double, std::milli>(PtySession::Clock::now() - started).count());
    }
    std::sort(times.begin(), times.end());
    const double median = times[runs / 2];
    return {"start to the complete title screen",
            format("%.1f ms", median) + format(" (%.1f", times.front()) +
                format(" to %.1f, median of 11)", times.back()),
            "under 20 ms", median < 20.0};
}

Row peakMemory() {
    ScratchFolder folder;
    PtySession session(programOptions(folder));
    reachMainMenu(session);
    session.type("6");
    const auto status = session.waitForExit();
    require(status.has_value(), session, "choice 6 did not end the program");
    const double megabytes = static_cast<double>(status->peakResidentKilobytes()) / 1024.0;
    return {"peak resident memory (to choice 6)", format("%.1f MB", megabytes), "under 8 MB",
            megabytes < 8.0};
}

constexpr std::string_view kOffer = "T  today's review: ";

// From the key on the title screen to the main menu with its last row: the offer of today's
// practice when `offered`, else the row left empty; with the highest peak memory of the runs.
Row titleKeyToMainMenu(const char* what, const PtyOptions& options, bool offered) {
    constexpr int runs = 11;
    std::vector<double> times;
    double peak = 0;
    for (int run = 0; run < runs; ++run) {
        PtySession session(options);
        require(session.waitForText(23, 20, kTitlePrompt), session, "no title screen");
        require(session.waitForQuiet(milliseconds(50)), session, "the title screen does not settle");
        const auto pressed = PtySession::Clock::now();
        session.type("a");
        require(session.waitFor([&] {
            return session.text(23, 19, static_cast<int>(kMenuPrompt.size())) == kMenuPrompt &&
                   (session.text(24, 1, static_cast<int>(kOffer.size())) == kOffer) == offered;
        }),
                session, "no main menu");
        times.push_back(
            std::chrono::duration<double, std::milli>(PtySession::Clock::now() - pressed).count());
        session.press(Key::F1);
        const auto status = session.waitForExit();
        require(status.has_value(), session, "F1 did not end the program");
        peak = std::max(peak, static_cast<double>(status->peakResidentKilobytes()) / 1024.0);
    }
    std::sort(times.begin(), times.end());
    return {what,
            format("%.1f ms", times[runs / 2]) + format(" (%.1f", times.front()) +
                format(" to %.1f), ", times.back()) + format("peak %.1f MB", peak),
            "", true};
}

Row mainMenuOfNoLog() {
    ScratchFolder folder;
    return titleKeyToMainMenu("title key to the main menu, no log", programOptions(folder), false);
}

// The main menu over the 50 packs of a graded pack folder, with their log or, as for someone who
// has just copied them in, none.
Row mainMenuOfPacks(const char* what, bool withLog) {
    ScratchFolder folder;
    const bench::GradedPacks packs = bench::gradedPacks({50, 1000000}, CORVALIN_BENCH_DATA);
    PtyOptions options = programOptions(folder);
    options.extraEnvironment = {{"HOME", folder.path().string()},
                                {"CORVALIN_PACKS", packs.packFolder.string()}};
    if (withLog) options.extraEnvironment.emplace_back("CORVALIN_PROGRESS", packs.log.string());
    return titleKeyToMainMenu(what, options, true);
}

Row mainMenuOfGradedPacks() { return mainMenuOfPacks("... 50 packs, a log of 1,000,000 grades", true); }
Row mainMenuOfNewPacks() { return mainMenuOfPacks("... the same 50 packs, no log yet", false); }

int run() {
    const std::vector<std::function<Row()>> measurements{
        idleCpu,         refusedKeyBytes,       startTime,         peakMemory,
        mainMenuOfNoLog, mainMenuOfGradedPacks, mainMenuOfNewPacks};
    std::printf("corvalin shell, TERM=xterm-256color, 80 x 24\n");
    std::printf("%-42s %-36s %-14s %s\n", "measure", "value", "goal", "");
    bool allMet = true;
    for (const auto& measure : measurements) {
        const Row row = measure();
        allMet = allMet && row.met;
        std::printf("%-42s %-36s %-14s %s\n", row.measure.c_str(), row.value.c_str(), row.goal.c_str(),
                    row.goal.empty() ? ""
                    : row.met        ? "met"
                                     : "MISSED");
        std::fflush(stdout);
    }
    return allMet ? 0 : 1;
}

}  // namespace
}  // namespace corvalin

int main() {
    try {
        return corvalin::run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "corvalin_shell_bench: %s\n", failure.what());
        return 2;
    }
}
