/*
 * Runs a program as a child process and hands back its exit status and what it wrote. The
 * constructor prepares the input file, arguments and environment, then forks; the child redirects
 * its streams to files in a scratch folder and becomes the program. finish() waits for the end and
 * reads those files, while errorsSoFar() may look at one of them earlier. finish() also sets
 * child_ to -1, which tells the destructor that nothing is left to kill. The free functions wrap
 * this for a whole run or for a start only.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/test_files.h"

extern char** environ;

namespace corvalin {

namespace fs = std::filesystem;

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const RunOptions& options) {
    const ScratchFolder& streams = streams_;
    writeFile(streams / "in", options.input);

    std::vector<std::string> environment = options.environment;
    for (char** setting = environ; *setting != nullptr; ++setting) environment.emplace_back(*setting);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    // The pointers lead into the strings of environment, so that vector has to be complete before
    // this loop: adding to it later could move them.
    for (std::string& setting : environment) envp.push_back(setting.data());
    envp.push_back(nullptr);

    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
        const auto redirect = [&](const char* name, int flags, int target) {
            const int descriptor = ::open((streams / name).c_str(), flags, 0600);
            // _exit() ends the child without running the exit handlers or flushing the buffers it
            // copied from the test process.
            if (descriptor < 0 || ::dup2(descriptor, target) < 0) ::_exit(127);
            ::close(descriptor);
        };
        if (options.inputClosed) {
            ::close(STDIN_FILENO);
        } else if (options.inputPath.empty()) {
            redirect("in", O_RDONLY, STDIN_FILENO);
        } else {
            // Opened before the chdir below, so a relative path counts from the test's own folder,
            // not from options.folder.
            const int descriptor = ::open(options.inputPath.c_str(), O_RDONLY);
            if (descriptor < 0 || ::dup2(descriptor, STDIN_FILENO) < 0) ::_exit(127);
            ::close(descriptor);
        }
        switch (options.output) {
        case Output::Kept: redirect("out", O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO); break;
        case Output::DevFull: {
            // On Linux every write to /dev/full fails as if the disk were full.
            const int full = ::open("/dev/full", O_WRONLY);
            if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0) ::_exit(127);
            ::close(full);
            break;
        }
        case Output::Closed: ::close(STDOUT_FILENO); break;
        }
        redirect("err", O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);  // made even to be closed, for finish()
        if (options.errorsClosed) ::close(STDERR_FILENO);
        if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0) ::_exit(127);
        ::alarm(30);
        // The settings given come first, and getenv finds the first of a name.
        ::execvpe(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
}

RunningProgram::~RunningProgram() {
    if (child_ < 0) return;
    ::kill(child_, SIGKILL);
    // Waits for the killed child as well, so that no zombie is left and the files are not removed
    // under a running program.
    finish();
}

// Only for use before finish(): afterwards child_ is -1, which kill() takes as every process it
// may signal.
void RunningProgram::signal(int number) const { ::kill(child_, number); }

std::string RunningProgram::errorsSoFar() const {
    std::error_code error;
    // The child may not have made the file yet, just after the fork; that reads as nothing
    // written.
    return fs::exists(streams_ / "err", error) ? readFile(streams_ / "err") : std::string();
}

ProgramRun RunningProgram::finish() {
    int status = 0;
    // A signal to the test process can interrupt the wait, which is then taken up again.
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(streams_ / "out"),
            readFile(streams_ / "err")};
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
    return RunningProgram(program, arguments, options).finish();
}

ProgramRun runCorvalin(const std::vector<std::string>& arguments, const RunOptions& options) {
    return runProgram(CORVALIN_BINARY, arguments, options);
}

RunningProgram startCorvalin(const std::vector<std::string>& arguments, const RunOptions& options) {
    // The object is built directly in the caller's place, as it can be neither copied nor moved.
    return RunningProgram(CORVALIN_BINARY, arguments, options);
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "corvalin-commands-XXXXXX").string();
    // mkdtemp() writes the chosen name over the X's, so it needs a string it may change.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error code the removal reports failure without throwing, as a destructor must not.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace corvalin
