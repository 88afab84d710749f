#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace corvalin {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when a signal ended the program
    std::string out;
    std::string err;
};

// Where the program's standard output goes.
enum class Output { Kept, DevFull, Closed };

struct RunOptions {
    std::string input{};                     // standard input
    std::filesystem::path inputPath{};       // standard input read from this path instead
    bool inputClosed = false;                // standard input closed instead
    std::filesystem::path folder{};          // working folder; the test's own when empty
    std::vector<std::string> environment{};  // NAME=VALUE settings added to the test's own
    Output output = Output::Kept;            // Kept: returned as ProgramRun::out
    bool errorsClosed = false;               // standard error closed: ProgramRun::err stays empty
};

// A fresh folder for one test, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path path_;
};

// A program (a path, or a name looked up on PATH) started and running on its own. Its output
// goes to files, so it can never block on a full pipe. A program that hangs is ended after half
// a minute; one still running when this goes is killed.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const RunOptions& options = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Sends it a signal.
    void signal(int number) const;
    // What it has written on standard error until now.
    std::string errorsSoFar() const;
    // Waits for its end.
    ProgramRun finish();

private:
    ScratchFolder streams_;
    pid_t child_ = -1;
};

// Runs a program to its end.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// The built corvalin.
ProgramRun runCorvalin(const std::vector<std::string>& arguments, const RunOptions& options = {});
// The same, started.
RunningProgram startCorvalin(const std::vector<std::string>& arguments, const RunOptions& options = {});

}  // namespace corvalin
