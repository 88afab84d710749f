#pragma once

// A whole command of the program run as a user runs it, timed, with its peak resident memory.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvalin::bench {

struct CommandRun {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Runs the program with `arguments`, its output thrown away.
inline CommandRun runWholeCommand(const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(CORVALIN_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execv(CORVALIN_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// What a number of runs of one command took: the median, fastest and slowest time and the
// highest peak memory.
struct RunsSummary {
    double medianMilliseconds = 0;
    double fastestMilliseconds = 0;
    double slowestMilliseconds = 0;
    double peakMegabytes = 0;
};

inline RunsSummary summarise(std::vector<CommandRun> runs) {
    if (runs.empty()) throw std::runtime_error("no runs");
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    RunsSummary summary{runs[runs.size() / 2].seconds * 1e3, runs.front().seconds * 1e3,
                        runs.back().seconds * 1e3, 0};
    for (const CommandRun& run : runs)
        summary.peakMegabytes = std::max(summary.peakMegabytes, run.peakMegabytes);
    return summary;
}

}  // namespace corvalin::bench
