#pragma once

#include <cups/cups.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace corvalin {

// A CUPS scheduler of a test's own: `cupsd -f` with its configuration, spool, state and logs in a
// fresh temporary folder, listening only on a Unix socket there, with no browsing or sharing. The
// machine's own scheduler and /etc/cups are never touched.
//
// Starting one points this process, and every program it starts, at it: CUPS_SERVER names its
// socket, HOME and CUPS_SERVERROOT its folder (so no user's or machine's lpoptions choose a
// destination), and LPDEST and PRINTER are cleared. (libcups reads HOME and CUPS_SERVERROOT once
// per thread, so within this process they stay those of the first scheduler it used.)
class PrivateCups {
public:
    struct Job {
        int id;
        std::string title;
        int state;  // an ipp_jstate_t
    };

    // Returns once the scheduler answers requests; throws std::runtime_error (with its log) if it
    // does not start.
    PrivateCups();
    // Stops the scheduler by its process id and removes the folder.
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // For CUPS_SERVER.
    std::string serverSocket() const;

    // Adds an enabled raw queue, so a job's bytes reach its backend unchanged. Returns the file
    // that holds the latest completed job of the queue; the file appears only once a job is whole.
    std::filesystem::path addQueue(const std::string& name);
    void setDefault(const std::string& name);
    // The queue stops accepting jobs (cupsreject).
    void rejectJobs(const std::string& name);
    // The queue is stopped (cupsdisable).
    void stopQueue(const std::string& name);

    // Waits until a job has landed in the file and the scheduler has finished with every job,
    // then returns the file's bytes. Throws std::runtime_error when nothing arrives in time.
    std::string waitForJobFile(const std::filesystem::path& file) const;
    // Every job of the queue the scheduler knows of, finished ones included.
    std::vector<Job> jobs(const std::string& queue) const;
    // An attribute of a job as the scheduler keeps it ("sides": "two-sided-long-edge"); empty
    // when the job has none of that name.
    std::string jobAttribute(int job, const std::string& name) const;

private:
    struct HttpClose {
        void operator()(http_t* http) const { httpClose(http); }
    };
    using HttpPtr = std::unique_ptr<http_t, HttpClose>;

    void writeConfiguration() const;
    void installBackends() const;
    void exportEnvironment() const;
    void start();
    void waitUntilAnswering();
    // Whether the scheduler has ended; reaps it, so that its process id is never signalled again.
    bool hasEnded();
    void stop() noexcept;
    HttpPtr connect() const;
    bool hasActiveJobs() const;
    // Runs one of the CUPS administration tools against this scheduler; throws when it fails.
    void administer(const std::string& tool, const std::vector<std::string>& arguments) const;
    std::string log() const;

    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

}  // namespace corvalin
