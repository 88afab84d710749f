#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "base/failure.h"
#include "packs/posix_file.h"
#include "progress/fsrs/scheduling.h"
#include "progress/log/card_identity.h"
#include "progress/log/review_line.h"

namespace corvalin {

// The grades of a run on their way to the review log. They are written by a thread of their
// own, so that the screen never waits on the disk or on another program that holds the log;
// meanwhile each is kept as a line of a small file beside the log (written, not synced: a kill
// loses nothing, only a power cut could), which the next program to open the log takes in when
// this one did not get to write them. With a sync folder, each entry written to the log is then
// appended to this machine's journal there (sync_journals.h); when the folder is out of reach, the
// journal is written from the log once it is back.
class GradeWriter {
public:
    // How the writing goes, for the line under the screens.
    struct Status {
        int waiting = 0;                     // entries not yet in the log
        std::optional<Failure> problem;      // why the last attempt to write failed, until one succeeds
        std::optional<Failure> syncProblem;  // why the journal could not be written, until it is
    };

    GradeWriter(std::filesystem::path database, Scheduling scheduling, VerseNamer namer, std::string device,
                std::optional<std::filesystem::path> syncFolder = std::nullopt);
    // Waits a moment for the last entries (finish()).
    ~GradeWriter();
    GradeWriter(const GradeWriter&) = delete;
    GradeWriter& operator=(const GradeWriter&) = delete;

    // Hands an entry over to be written, in order; returns at once.
    void write(const LogEntry& entry);
    Status status() const;
    // Waits until every entry is in the log, or `patience` has passed: the entries still waiting.
    int waitUntilWritten(std::chrono::milliseconds patience);
    // Waits until every entry is in the log, or `patience` has passed; stops the thread. Gives the
    // entries still waiting, which stay in the file beside the log for the next program.
    int finish(std::chrono::milliseconds patience);

    // The file beside `database` in which a run with this process id keeps what waits.
    static std::filesystem::path waitingFileOf(const std::filesystem::path& database, long processId);

private:
    void run();
    void writeAll(std::span<const LogEntry> entries);
    void takeInLeftovers();
    void writeJournal();
    void settle();

    const std::filesystem::path database_;
    const Scheduling scheduling_;
    const VerseNamer namer_;
    const std::string device_;
    const std::optional<std::filesystem::path> syncFolder_;
    const std::filesystem::path waitingFile_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<LogEntry> queue_;
    posix::FileDescriptor waiting_;  // the file beside the log, opened with the first entry
    std::optional<Failure> problem_;
    std::optional<Failure> syncProblem_;
    bool stopping_ = false;
    bool abandoned_ = false;
    bool ended_ = false;  // the thread has nothing more to do

    // Only the writing thread uses the log; finish() may stop it, under the mutex, which guards
    // the pointer.
    struct Log;
    std::unique_ptr<Log> log_;
    bool unsettled_ = false;  // written since the last checkpoint; the writing thread's own
    std::thread thread_;
};

}  // namespace corvalin
