#include "progress/keeper/grade_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

#include "progress/log/review_log.h"
#include "progress/sync/sync_journals.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// How long the thread waits before it tries again: a program that holds the log lets it go
// within moments; a full disk or a broken file takes longer to mend.
constexpr auto kBusyRetry = std::chrono::milliseconds(100);
constexpr auto kProblemRetry = std::chrono::seconds(1);
// A sync folder out of reach (a network share, a disk not mounted) may take a while to come back.
constexpr auto kJournalRetry = std::chrono::seconds(5);
constexpr std::string_view kWaitingSuffix = "-waiting-";
// How long the log must have nothing to write before what it wrote is copied from its write-ahead
// log into the database: a checkpoint writes each page changed in its place and syncs them, which
// on a slow disk takes far longer than the grades did, so it is done in a pause between grades,
// neither after every few of them nor at the end.
constexpr auto kIdleBeforeCheckpoint = std::chrono::seconds(2);
// Pages the write-ahead log may hold all the same before a commit copies them (about 40 MB).
constexpr int kLongestWriteAheadLog = 10000;
// How often a thread that was given up is stopped again until it ends: it may start another
// statement after the one stopped.
constexpr auto kInterruptAgain = std::chrono::milliseconds(20);
// Grades written in one transaction at most: enough to spare a slow disk most commits, few enough
// that one commit does not hold back the rest for long.
constexpr std::size_t kLongestBatch = 50;

bool isRunning(long processId) { return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM; }

// The lines of a file: whole ones only, since one being written when its program was killed may
// lack its end.
std::vector<std::string> wholeLines(const fs::path& file) {
    std::error_code error;
    posix::FileDescriptor opened = posix::openFile(file.string(), O_RDONLY | O_NOCTTY | O_NONBLOCK, 0, error);
    std::string bytes;
    if (error || posix::readUpTo(opened.get(), bytes, std::size_t{64} << 20)) return {};
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
}

void apply(ReviewLog& log, const LogEntry& entry) {
    if (const auto* review = std::get_if<Review>(&entry)) {
        log.add(*review);
    } else {
        log.withdraw(std::get<Withdrawal>(entry).uid);
    }
}

}  // namespace

struct GradeWriter::Log {
    ReviewLog log;
};

fs::path GradeWriter::waitingFileOf(const fs::path& database, long processId) {
    return database.string() + std::string(kWaitingSuffix) + std::to_string(processId);
}

GradeWriter::GradeWriter(fs::path database, Scheduling scheduling, VerseNamer namer, std::string device,
                         std::optional<fs::path> syncFolder)
    : database_(std::move(database)),
      scheduling_(std::move(scheduling)),
      namer_(std::move(namer)),
      device_(std::move(device)),
      syncFolder_(std::move(syncFolder)),
      waitingFile_(waitingFileOf(database_, ::getpid())),
      thread_([this] { run(); }) {}

GradeWriter::~GradeWriter() { finish(std::chrono::seconds(2)); }

void GradeWriter::write(const LogEntry& entry) {
    const std::lock_guard lock(mutex_);
    if (!waiting_) {
        std::error_code ignored;
        waiting_ =
            posix::openFile(waitingFile_.string(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY, 0600, ignored);
    }
    // A file that cannot be written leaves the entry in memory only: it is still written.
    if (waiting_) static_cast<void>(posix::writeAll(waiting_.get(), entryLine(entry) + '\n'));
    queue_.push_back(entry);
    changed_.notify_all();
}

GradeWriter::Status GradeWriter::status() const {
    const std::lock_guard lock(mutex_);
    return {static_cast<int>(queue_.size()), problem_, syncProblem_};
}

int GradeWriter::waitUntilWritten(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, patience, [&] { return queue_.empty(); });
    return static_cast<int>(queue_.size());
}

int GradeWriter::finish(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (thread_.joinable()) {
        stopping_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, patience, [&] { return ended_; });
        abandoned_ = true;
        changed_.notify_all();
        // What it writes is rolled back and waits beside the log; a checkpoint is left for later
        // (a sync under way is waited for: nothing stops it).
        while (!ended_) {
            if (log_) log_->log.database().interrupt();
            changed_.wait_for(lock, kInterruptAgain, [&] { return ended_; });
        }
        lock.unlock();
        thread_.join();
        lock.lock();
        if (queue_.empty() && waiting_) {
            waiting_.reset();
            std::error_code ignored;
            fs::remove(waitingFile_, ignored);
        }
    }
    return static_cast<int>(queue_.size());
}

void GradeWriter::run() {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return !queue_.empty() || abandoned_ || stopping_; };
    const auto end = [&] {
        ended_ = true;
        changed_.notify_all();
    };
    for (;;) {
        if (!syncProblem_ && !unsettled_) {
            changed_.wait(lock, ready);
        } else if (!changed_.wait_for(lock, unsettled_ ? kIdleBeforeCheckpoint : kJournalRetry, ready)) {
            // Nothing else to do: the log is settled, or the journal tried again.
            const bool journalFailed = syncProblem_.has_value();
            lock.unlock();
            if (unsettled_) settle();
            if (journalFailed) writeJournal();
            lock.lock();
            continue;
        }
        // Stopping with all written: what the write-ahead log holds is copied by the next run, since
        // a checkpoint on a slow disk would hold the end of the program up for as long as it takes.
        if (abandoned_ || queue_.empty()) return end();
        const std::vector<LogEntry> entries(
            queue_.begin(),
            queue_.begin() + static_cast<std::ptrdiff_t>(std::min(queue_.size(), kLongestBatch)));
        lock.unlock();
        std::optional<Failure> failed;
        try {
            writeAll(entries);
        } catch (const Failure& failure) {
            failed = failure;
        } catch (const std::exception& other) {
            failed = Failure::saying(FailureKind::DeviceIoError, other.what());
        }
        lock.lock();
        if (failed) {
            problem_ = failed;
            // Opened again next time: the log may have been mended, or replaced.
            if (failed->kind() != FailureKind::Busy) log_.reset();
            changed_.wait_for(lock, failed->kind() == FailureKind::Busy ? kBusyRetry : kProblemRetry,
                              [&] { return abandoned_; });
            continue;
        }
        problem_.reset();
        unsettled_ = true;
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(entries.size()));
        lock.unlock();
        writeJournal();
        lock.lock();
        if (queue_.empty() && waiting_) {
            // Everything that waited is in the log.
            static_cast<void>(::ftruncate(waiting_.get(), 0));
        }
        changed_.notify_all();
    }
}

void GradeWriter::writeAll(std::span<const LogEntry> entries) {
    if (!log_) {
        auto opened = std::make_unique<Log>(
            Log{ReviewLog(database_, scheduling_, ReviewLog::Access::ReadWrite, namer_)});
        opened->log.database().checkpointWhenAsked(kLongestWriteAheadLog);
        opened->log.deviceName(device_);
        {
            // finish() may stop it from now on.
            const std::lock_guard lock(mutex_);
            log_ = std::move(opened);
        }
        takeInLeftovers();
    }
    // What waits is written in one transaction: on a slow disk, a commit of many grades takes
    // about as long as one of a single grade.
    log_->log.inTransaction([&] {
        for (const LogEntry& entry : entries) apply(log_->log, entry);
    });
}

// Copies what the write-ahead log holds into the database; one that fails, or is stopped, is done
// another time.
void GradeWriter::settle() {
    if (!log_) return;  // opened again for the next grade
    try {
        log_->log.database().checkpoint();
        unsettled_ = false;
    } catch (const std::exception&) {
        unsettled_ = true;
    }
}

// Appends to this machine's journal what the log holds that it lacks; a failure is kept for the
// notice, and the journal tried again later.
void GradeWriter::writeJournal() {
    if (!syncFolder_ || !log_) return;
    std::optional<Failure> failed;
    try {
        const SyncFolder sync{*syncFolder_, device_};
        if (ownJournalIsBehind(log_->log, sync)) writeOwnJournal(log_->log, sync);
    } catch (const Failure& failure) {
        failed = failure;
    } catch (const std::exception& other) {
        failed = Failure::saying(FailureKind::DeviceIoError, other.what());
    }
    const std::lock_guard lock(mutex_);
    syncProblem_ = failed;
}

// What other runs left waiting when they were stopped before they could write it.
void GradeWriter::takeInLeftovers() {
    const std::string prefix = database_.filename().string() + std::string(kWaitingSuffix);
    std::error_code error;
    for (const auto& file :
         fs::directory_iterator(database_.parent_path().empty() ? "." : database_.parent_path(), error)) {
        const std::string name = file.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        char* end = nullptr;
        const long processId = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (end == nullptr || *end != '\0' || processId == ::getpid() || isRunning(processId)) continue;
        // One transaction for them all: the file stays until every line is in the log.
        log_->log.inTransaction([&] {
            for (const std::string& line : wholeLines(file.path())) {
                if (const std::optional<LogEntry> left = entryOfLine(line)) apply(log_->log, *left);
            }
        });
        fs::remove(file.path(), error);
    }
}

}  // namespace corvalin
