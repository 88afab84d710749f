#include "progress/keeper/grade_writer.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/invariant.h"
#include "progress/log/review_log.h"
#include "progress/sync/sync_journals.h"

// The writer's life, and what always holds.
//
//   Writing ──finish()──> Finishing ──the queue written──> Ended
//                             │
//                             └──patience passed──> GivenUp ──the thread stops──> Ended
//
// 1. Only the writing thread uses the log and its connection. Another thread touches only the
//    stop signal, an atomic the connection looks at in every step of SQLite's machine and while it
//    waits for another program's lock, from the moment it opens (a migration or a scheduling
//    afresh included): so finish() keeps to its patience, but for a sync of the disk under way.
// 2. An entry handed over stays in the queue until the transaction that writes it commits; while
//    it is there, its line is in the waiting file, beside the log or else in the spare folder,
//    or the status says that it can be kept nowhere. The file is emptied once the queue is, and
//    removed at the end only then; what is left at the end is synced there before it is said to
//    wait, or said to be lost.
// 3. The state moves only along the arrows above; write() is refused from Ended on.
// 4. From GivenUp on, nothing more is written: the statement under way fails and every one after
//    it, and the journal is not begun. What did not commit waits beside the log for the next run.
// 5. A journal is written after the grades are in the log and outside its write lock, under the
//    lock of the journal file itself (sync_journals.h).

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// How long the thread waits before it tries again: a program that holds the log lets it go
// within moments; a full disk or a broken file takes longer to mend.
constexpr auto kBusyRetry = std::chrono::milliseconds(100);
constexpr auto kProblemRetry = std::chrono::seconds(1);
// A sync folder out of reach (a network share, a disk not mounted) may take a while to come back.
constexpr auto kJournalRetry = std::chrono::seconds(5);
// How long the log must have nothing to write before what it wrote is copied from its write-ahead
// log into the database: a checkpoint writes each page changed in its place and syncs them, which
// on a slow disk takes far longer than the grades did, so it is done in a pause between grades,
// neither after every few of them nor at the end.
constexpr auto kIdleBeforeCheckpoint = std::chrono::seconds(2);
// Pages the write-ahead log may hold all the same before a commit copies them (about 40 MB).
constexpr int kLongestWriteAheadLog = 10000;
// Grades written in one transaction at most: enough to spare a slow disk most commits, few enough
// that one commit does not hold back the rest for long.
constexpr std::size_t kLongestBatch = 50;

Failure waitingFailure(const fs::path& file, const std::error_code& error) {
    return Failure(kindOfSystemError(error.value()), "cannot write", file.string(), error.message(),
                   error.value());
}

std::string lineOf(const GradeWriter::Entry& entry) {
    if (const auto* answer = std::get_if<CardAnswer>(&entry)) return entryLine(answer->review);
    return entryLine(std::get<Withdrawal>(entry));
}

}  // namespace

GradeWriter::GradeWriter(WaitingPlaces places, SchedulingSettings asked, CardNamer namer, std::string device,
                         std::optional<fs::path> syncFolder)
    : places_(std::move(places)),
      asked_(asked),
      namer_(std::move(namer)),
      device_(std::move(device)),
      syncFolder_(std::move(syncFolder)),
      thread_([this] { run(); }) {}

GradeWriter::~GradeWriter() { finish(std::chrono::seconds(2)); }

void GradeWriter::moveTo(State next) {
    const bool along = (state_ == State::Writing && next == State::Finishing) ||
                       (state_ == State::Finishing && (next == State::GivenUp || next == State::Ended)) ||
                       (state_ == State::GivenUp && next == State::Ended);
    invariant(along, "the grade writer moves only forward, Writing, Finishing, then GivenUp or Ended");
    state_ = next;
    changed_.notify_all();
}

void GradeWriter::write(const Entry& entry) {
    const std::lock_guard lock(mutex_);
    invariant(state_ == State::Writing, "nothing is handed to a grade writer that is finishing");
    queue_.push_back(entry);
    keep(lineOf(entry) + '\n');
    changed_.notify_all();
}

std::string GradeWriter::queuedLines() const {
    std::string lines;
    for (const Entry& entry : queue_) lines += lineOf(entry) + '\n';
    return lines;
}

void GradeWriter::keep(const std::string& lines) {
    if (!waiting_ && !keptNowhere_) {
        Result<WaitingFile> beside = WaitingFile::make(places_, false);
        if (beside) waiting_.emplace(std::move(*beside));
    }
    if (waiting_ && !keptNowhere_) {
        const std::error_code error = waiting_->append(lines);
        if (!error) return;
        keptNowhere_ = waitingFailure(waiting_->path(), error);
    }
    moveToSpare();
}

// The log's folder cannot take what waits (or the spare folder could not, before): everything
// queued goes to a file of its own in the spare folder, or is kept nowhere but in memory.
void GradeWriter::moveToSpare() {
    if (!places_.spare) {
        if (!keptNowhere_)
            keptNowhere_ = Failure::saying(FailureKind::DiskFull, "no folder can keep the grades that wait");
        return;
    }
    Result<WaitingFile> spare = WaitingFile::make(places_, true);
    if (!spare) {
        keptNowhere_ = spare.failure();
        return;
    }
    if (const std::error_code error = spare->append(queuedLines())) {
        keptNowhere_ = waitingFailure(spare->path(), error);
        spare->remove();
        return;
    }
    if (waiting_) waiting_->remove();
    waiting_.emplace(std::move(*spare));
    keptNowhere_.reset();
}

// What is left at the end is on the disk before it is said to wait: beside the log, else in the
// spare folder.
void GradeWriter::syncWhatWaits() {
    while (waiting_ && !keptNowhere_) {
        const std::error_code error = waiting_->sync();
        if (!error) return;
        keptNowhere_ = waitingFailure(waiting_->path(), error);
        if (waiting_->isSpare()) return;
        moveToSpare();
    }
}

GradeWriter::Status GradeWriter::status() const {
    const std::lock_guard lock(mutex_);
    return {static_cast<int>(queue_.size()), problem_, syncProblem_, keptNowhere_};
}

std::optional<GradeWriter::SchedulingFound> GradeWriter::schedulingFound() const {
    const std::lock_guard lock(mutex_);
    return scheduling_;
}

int GradeWriter::waitUntilWritten(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, patience, [&] { return queue_.empty() || state_ == State::Ended; });
    return static_cast<int>(queue_.size());
}

GradeWriter::Leftover GradeWriter::finish(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (thread_.joinable()) {
        moveTo(State::Finishing);
        if (!changed_.wait_for(lock, patience, [&] { return state_ == State::Ended; })) {
            moveTo(State::GivenUp);
            stop_ = true;
            changed_.wait(lock, [&] { return state_ == State::Ended; });
        }
        lock.unlock();
        thread_.join();
        lock.lock();
    }
    if (queue_.empty()) {
        if (waiting_) waiting_->remove();
        waiting_.reset();
        return {};
    }
    syncWhatWaits();
    const auto entries = static_cast<int>(queue_.size());
    if (keptNowhere_ || !waiting_) return {entries, std::nullopt, keptNowhere_};
    return {entries, waiting_->path(), std::nullopt};
}

void GradeWriter::run() {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return !queue_.empty() || state_ != State::Writing; };
    for (;;) {
        if (broken_) changed_.wait(lock, [&] { return state_ != State::Writing; });
        if (state_ == State::GivenUp || broken_) break;
        if (queue_.empty()) {
            // Finishing with all written: what the write-ahead log holds is copied by the next run,
            // since a checkpoint on a slow disk would hold the end of the program up that long.
            if (state_ == State::Finishing) break;
            if (!syncProblem_ && !unsettled_) {
                changed_.wait(lock, ready);
            } else if (!changed_.wait_for(lock, unsettled_ ? kIdleBeforeCheckpoint : kJournalRetry, ready)) {
                // Nothing else to do: the log is settled, or the journal tried again.
                const bool journalFailed = syncProblem_.has_value();
                lock.unlock();
                if (unsettled_) settle();
                if (journalFailed) writeJournal();
                lock.lock();
            }
            continue;
        }
        if (!writeBatch(lock)) continue;
        if (state_ == State::GivenUp) break;
        lock.unlock();
        writeJournal();
        lock.lock();
    }
    moveTo(State::Ended);
}

// Writes the first entries of the queue in one transaction: on a slow disk, a commit of many grades
// takes about as long as one of a single grade. Called and returns with the lock held; false after
// a failure, once the time to try again has come.
bool GradeWriter::writeBatch(std::unique_lock<std::mutex>& lock) {
    const std::vector<Entry> entries(
        queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(std::min(queue_.size(), kLongestBatch)));
    lock.unlock();
    std::optional<Failure> failed;
    try {
        if (!log_) openLog();
        log_->inTransaction([&] {
            for (const Entry& entry : entries) {
                if (const auto* answer = std::get_if<CardAnswer>(&entry)) {
                    log_->store().addAnswer(*answer);
                } else {
                    log_->store().withdraw(std::get<Withdrawal>(entry).uid);
                }
            }
        });
    } catch (const Failure& failure) {
        failed = failure;
    } catch (const std::exception& other) {
        failed = Failure::saying(FailureKind::DeviceIoError, other.what());
    }
    lock.lock();
    if (failed) {
        problem_ = failed;
        // A fault of the program's own: nothing more is tried, and what waits stays beside the log.
        broken_ = failed->kind() == FailureKind::Internal;
        // Opened again next time: the log may have been mended, or replaced.
        if (failed->kind() != FailureKind::Busy) log_.reset();
        if (broken_) return false;
        changed_.wait_for(lock, failed->kind() == FailureKind::Busy ? kBusyRetry : kProblemRetry,
                          [&] { return state_ == State::GivenUp; });
        return false;
    }
    problem_.reset();
    unsettled_ = true;
    scheduling_ =
        SchedulingFound{log_->scheduling().settings(), log_->scheduling().scheduler.parameters().weights};
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(entries.size()));
    // Everything that waited is in the log.
    if (queue_.empty()) {
        if (waiting_) waiting_->empty();
        keptNowhere_.reset();
    }
    changed_.notify_all();
    return true;
}

void GradeWriter::openLog() {
    log_ = std::make_unique<ReviewLog>(places_.log, ReviewLog::Access::ReadWrite, asked_, namer_, &stop_);
    log_->database().checkpointWhenAsked(kLongestWriteAheadLog);
    log_->meta().deviceName(device_);
    takeInLeftovers();
}

// Copies what the write-ahead log holds into the database; one that fails, or is stopped, is done
// another time.
void GradeWriter::settle() {
    if (!log_) return;  // opened again for the next grade
    try {
        log_->database().checkpoint();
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
        if (ownJournalIsBehind(*log_, sync)) writeOwnJournal(*log_, sync);
    } catch (const Failure& failure) {
        failed = failure;
    } catch (const std::exception& other) {
        failed = Failure::saying(FailureKind::DeviceIoError, other.what());
    }
    const std::lock_guard lock(mutex_);
    syncProblem_ = failed;
}

// What other runs left waiting when they were stopped before they could write it: every waiting
// file no live run holds, each taken in in one transaction and then removed.
void GradeWriter::takeInLeftovers() {
    for (LeftWaiting& left : leftWaiting(places_)) {
        log_->inTransaction([&] {
            for (const std::string& line : left.lines) {
                const std::optional<LogEntry> entry = entryOfLine(line);
                if (!entry) continue;
                if (const auto* review = std::get_if<Review>(&*entry)) {
                    log_->store().add(*review);
                } else {
                    log_->store().withdraw(std::get<Withdrawal>(*entry).uid);
                }
            }
        });
        std::error_code ignored;
        fs::remove(left.path, ignored);
    }
}

}  // namespace corvalin
