// Measures the built program as a person's terminal meets it: the CPU it
// burns while waiting at the main menu, the bytes a refused key costs, the
// time to the complete title screen and the peak resident memory.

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

PtyOptions programOptions(const ScratchFolder& folder) {
    PtyOptions options;
    options.command = {CORVALIN_BINARY};
    options.workingDirectory = folder.path();
    options.extraEnvironment = {{"CORVALIN_PACKS", folder.path().string()}};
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

int run() {
    const std::vector<std::function<Row()>> measurements{idleCpu, refusedKeyBytes, startTime, peakMemory};
    std::printf("corvalin shell, TERM=xterm-256color, 80 x 24\n");
    std::printf("%-42s %-36s %-14s %s\n", "measure", "value", "goal", "");
    bool allMet = true;
    for (const auto& measure : measurements) {
        const Row row = measure();
        allMet = allMet && row.met;
        std::printf("%-42s %-36s %-14s %s\n", row.measure.c_str(), row.value.c_str(), row.goal.c_str(),
                    row.met ? "met" : "MISSED");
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
