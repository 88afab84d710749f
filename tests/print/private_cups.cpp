#include "private_cups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/test_files.h"

extern char** environ;

namespace corvalin {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kStartLimit = 20s;
constexpr auto kJobLimit = 30s;
constexpr auto kStopLimit = 10s;
constexpr auto kPollInterval = 10ms;

// Writes each job's bytes, unchanged, to the file its device URI names. The file is renamed into
// place only when the job is whole, so a test never reads half a job.
constexpr const char* kCaptureBackend = R"(#!/bin/sh
out="${DEVICE_URI#*:}"
cat ${6:+"$6"} > "$out.part" && mv "$out.part" "$out"
)";

bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// Starts a program with its output going to the end of a log file.
pid_t spawn(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
    return pid;
}

bool exitedWithSuccess(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

PrivateCups::PrivateCups() {
    std::string pattern = (fs::temp_directory_path() / "corvalin-cups.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder for the scheduler");
    }
    folder_ = pattern;
    try {
        for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log", "bin", "jobs"}) {
            fs::create_directory(folder_ / sub);
        }
        writeConfiguration();
        installBackends();
        exportEnvironment();
        start();
        waitUntilAnswering();
    } catch (...) {
        stop();
        throw;
    }
}

PrivateCups::~PrivateCups() { stop(); }

void PrivateCups::stop() noexcept {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        if (!pollUntil([this] { return hasEnded(); }, kStopLimit)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool PrivateCups::hasEnded() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ < 0;
}

std::string PrivateCups::serverSocket() const { return (folder_ / "cups.sock").string(); }

void PrivateCups::writeConfiguration() const {
    const fs::path conf = folder_ / "conf";
    std::string files;
    const auto set = [&files](const char* directive, const fs::path& value) {
        files += std::string(directive) + " " + value.string() + "\n";
    };
    set("ServerRoot", conf);
    set("RequestRoot", folder_ / "spool");
    set("TempDir", folder_ / "tmp");
    set("CacheDir", folder_ / "cache");
    set("StateDir", folder_ / "state");
    set("ServerBin", folder_ / "bin");
    set("AccessLog", folder_ / "log" / "access_log");
    set("ErrorLog", folder_ / "log" / "error_log");
    set("PageLog", folder_ / "log" / "page_log");
    writeFile(conf / "cups-files.conf", files);
    // Only the owner of the folder can reach the socket, so nothing needs authentication.
    writeFile(conf / "cupsd.conf", "Listen " + serverSocket() + R"(
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel debug
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)");
}

// The scheduler runs programs only from its ServerBin: the system's own, and the capture backend.
// cupsd runs a backend that only its owner may run as that owner (rather than as lp), so the
// backend can write into the private folder.
void PrivateCups::installBackends() const {
    const fs::path bin = folder_ / "bin";
    for (const fs::directory_entry& sub : fs::directory_iterator(CORVALIN_CUPS_SERVERBIN)) {
        if (!sub.is_directory()) continue;
        fs::create_directory(bin / sub.path().filename());
        for (const fs::directory_entry& program : fs::directory_iterator(sub.path())) {
            fs::create_symlink(program.path(), bin / sub.path().filename() / program.path().filename());
        }
    }
    fs::create_directories(bin / "backend");
    const fs::path capture = bin / "backend" / "capture";
    writeFile(capture, kCaptureBackend);
    fs::permissions(capture, fs::perms::owner_all);
}

void PrivateCups::exportEnvironment() const {
    setenv("CUPS_SERVER", serverSocket().c_str(), 1);
    setenv("CUPS_SERVERROOT", (folder_ / "conf").c_str(), 1);
    setenv("HOME", folder_.c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // libcups keeps the server it found; this makes it read CUPS_SERVER again.
    cupsSetServer(nullptr);
}

void PrivateCups::start() {
    const fs::path conf = folder_ / "conf";
    pid_ = spawn({CORVALIN_CUPSD, "-f", "-c", (conf / "cupsd.conf").string(), "-s",
                  (conf / "cups-files.conf").string()},
                 folder_ / "log" / "cupsd_output");
}

void PrivateCups::waitUntilAnswering() {
    const bool answering = pollUntil(
        [this] {
            if (hasEnded()) return true;
            HttpPtr http = connect();
            if (!http) return false;
            ipp_t* response = cupsDoRequest(http.get(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
            ippDelete(response);
            return response != nullptr;
        },
        kStartLimit);
    if (pid_ < 0 || !answering) {
        throw std::runtime_error(std::string("the private cupsd ") +
                                 (pid_ < 0 ? "ended" : "does not answer") + "; its log:\n" + log());
    }
}

PrivateCups::HttpPtr PrivateCups::connect() const {
    return HttpPtr(httpConnect2(serverSocket().c_str(), ippPort(), nullptr, AF_LOCAL,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr));
}

fs::path PrivateCups::addQueue(const std::string& name) {
    const fs::path file = folder_ / "jobs" / name;
    administer(CORVALIN_LPADMIN, {"-p", name, "-E", "-v", "capture:" + file.string(), "-m", "raw"});
    return file;
}

void PrivateCups::setDefault(const std::string& name) { administer(CORVALIN_LPADMIN, {"-d", name}); }

void PrivateCups::rejectJobs(const std::string& name) { administer(CORVALIN_CUPSREJECT, {name}); }

void PrivateCups::stopQueue(const std::string& name) { administer(CORVALIN_CUPSDISABLE, {name}); }

void PrivateCups::administer(const std::string& tool, const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{tool, "-h", serverSocket()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (!exitedWithSuccess(spawn(command, folder_ / "log" / "tools"))) {
        throw std::runtime_error(tool + " failed; the log:\n" + log());
    }
}

std::string PrivateCups::waitForJobFile(const fs::path& file) const {
    if (!pollUntil([&] { return fs::exists(file) && !hasActiveJobs(); }, kJobLimit)) {
        throw std::runtime_error("no job reached " + file.string() + "; the log:\n" + log());
    }
    return readFile(file);
}

bool PrivateCups::hasActiveJobs() const {
    HttpPtr http = connect();
    cups_job_t* list = nullptr;
    const int count = http ? cupsGetJobs2(http.get(), &list, nullptr, 0, CUPS_WHICHJOBS_ACTIVE) : -1;
    cupsFreeJobs(count, list);
    return count != 0;
}

std::vector<PrivateCups::Job> PrivateCups::jobs(const std::string& queue) const {
    HttpPtr http = connect();
    cups_job_t* list = nullptr;
    const int count = http ? cupsGetJobs2(http.get(), &list, queue.c_str(), 0, CUPS_WHICHJOBS_ALL) : -1;
    if (count < 0) throw std::runtime_error(std::string("cannot list the jobs: ") + cupsLastErrorString());
    std::vector<Job> result;
    for (int i = 0; i < count; ++i) result.push_back({list[i].id, list[i].title, list[i].state});
    cupsFreeJobs(count, list);
    return result;
}

std::string PrivateCups::jobAttribute(int job, const std::string& name) const {
    HttpPtr http = connect();
    if (!http) throw std::runtime_error("cannot reach the scheduler");
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 ("ipp://localhost/jobs/" + std::to_string(job)).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request.
    const std::unique_ptr<ipp_t, decltype(&ippDelete)> response(cupsDoRequest(http.get(), request, "/"),
                                                                &ippDelete);
    if (!response) throw std::runtime_error(std::string("cannot ask for the job: ") + cupsLastErrorString());
    ipp_attribute_t* attribute = ippFindAttribute(response.get(), name.c_str(), IPP_TAG_ZERO);
    if (attribute == nullptr) return {};
    char value[1024];
    ippAttributeString(attribute, value, sizeof value);
    return value;
}

std::string PrivateCups::log() const {
    std::string text;
    for (const char* name : {"cupsd_output", "tools", "error_log"}) {
        text += "--- " + std::string(name) + "\n" + readFile(folder_ / "log" / name);
    }
    return text;
}

}  // namespace corvalin
