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
#include <utility>
#include <vector>

namespace corvalin::bench {

struct CommandRun {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Runs `program` (looked up in PATH when it names no folder) with `arguments`, its output thrown
// away.
inline CommandRun runCommand(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);  // else the child writes what is buffered once more
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4 failed");
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Runs the program with `arguments`, its output thrown away.
inline CommandRun runWholeCommand(const std::vector<std::string>& arguments) {
    return runCommand(CORVALIN_BINARY, arguments);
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

// The run of `what`; throws when it ended with another status than 0.
inline CommandRun succeeded(const CommandRun& run, const char* what) {
    if (run.status != 0)
        throw std::runtime_error(std::string(what) + " ended with status " + std::to_string(run.status));
    return run;
}

// `count` runs of `run`, after one that is not counted, which brings what they read into the
// page cache; throws when one ends with another status than 0.
template <typename Run>
std::vector<CommandRun> repeatedRuns(int count, const char* what, Run&& run) {
    std::vector<CommandRun> runs;
    for (int n = 0; n <= count; ++n) runs.push_back(succeeded(run(), what));
    runs.erase(runs.begin());
    return runs;
}

// The same for two commands run in turn, so that whatever slows the machine for a while slows
// both alike, as it must when one is compared with the other.
template <typename First, typename Second>
std::pair<std::vector<CommandRun>, std::vector<CommandRun>> runsInTurn(int count, const char* firstWhat,
                                                                       First&& first, const char* secondWhat,
                                                                       Second&& second) {
    std::pair<std::vector<CommandRun>, std::vector<CommandRun>> runs;
    for (int n = 0; n <= count; ++n) {
        runs.first.push_back(succeeded(first(), firstWhat));
        runs.second.push_back(succeeded(second(), secondWhat));
    }
    runs.first.erase(runs.first.begin());
    runs.second.erase(runs.second.begin());
    return runs;
}

}  // namespace corvalin::bench
