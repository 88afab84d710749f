#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "base/failure.h"
#include "packs/posix_file.h"
#include "progress/fsrs/scheduling.h"
#include "progress/keeper/monotonic_condition.h"
#include "progress/log/card_answer.h"
#include "progress/log/card_identity.h"
#include "progress/log/review_line.h"
#include "progress/log/sqlite_database.h"

namespace corvalin {

class ReviewLog;

// The grades of a run on their way to the review log (the design note of its states is at the top
// of grade_writer.cpp). They are written by a thread of their own, so that the screen never waits
// on the disk or on another program that holds the log; meanwhile each is kept as a line of a
// small file beside the log (written, not synced: a kill loses nothing, only a power cut could),
// which the next program to open the log takes in when this one did not get to write them. With a
// sync folder, each entry written to the log is then appended to this machine's journal there
// (sync_journals.h); when the folder is out of reach, the journal is written from the log once it
// is back.
class GradeWriter {
public:
    // An entry handed over: an answer, or a grade taken back.
    using Entry = std::variant<CardAnswer, Withdrawal>;

    // How the writing goes, for the line under the screens.
    struct Status {
        int waiting = 0;                     // entries not yet in the log
        std::optional<Failure> problem;      // why the last attempt to write failed, until one succeeds
        std::optional<Failure> syncProblem;  // why the journal could not be written, until it is
    };
    // The scheduling in force in the log as the writer last found it (it takes up another
    // program's change), by its settings and weights.
    struct SchedulingFound {
        SchedulingSettings settings;
        FsrsWeights weights{};
    };

    GradeWriter(std::filesystem::path database, SchedulingSettings asked, CardNamer namer, std::string device,
                std::optional<std::filesystem::path> syncFolder = std::nullopt);
    // Waits a moment for the last entries (finish()).
    ~GradeWriter();
    GradeWriter(const GradeWriter&) = delete;
    GradeWriter& operator=(const GradeWriter&) = delete;

    // Hands an entry over to be written, in order; returns at once.
    void write(const Entry& entry);
    Status status() const;
    // Nothing before the writer has written to the log.
    std::optional<SchedulingFound> schedulingFound() const;
    // Waits until every entry is in the log, or `patience` has passed: the entries still waiting.
    int waitUntilWritten(std::chrono::milliseconds patience);
    // Waits until every entry is in the log, or `patience` has passed; then stops the thread in
    // whatever it does. Gives the entries still waiting, which stay in the file beside the log for
    // the next program.
    int finish(std::chrono::milliseconds patience);

    // The file beside `database` in which a run with this process id keeps what waits.
    static std::filesystem::path waitingFileOf(const std::filesystem::path& database, long processId);

private:
    // Where the writer is in its life (grade_writer.cpp).
    enum class State { Writing, Finishing, GivenUp, Ended };

    void run();
    void moveTo(State next);
    bool writeBatch(std::unique_lock<std::mutex>& lock);
    void openLog();
    void takeInLeftovers();
    void writeJournal();
    void settle();

    const std::filesystem::path database_;
    const SchedulingSettings asked_;
    const CardNamer namer_;
    const std::string device_;
    const std::optional<std::filesystem::path> syncFolder_;
    const std::filesystem::path waitingFile_;
    // Stops every statement of the log's connection and every wait for its lock at once.
    StopSignal stop_{false};

    mutable std::mutex mutex_;
    MonotonicCondition changed_;
    State state_ = State::Writing;
    std::deque<Entry> queue_;
    posix::FileDescriptor waiting_;  // the file beside the log, opened with the first entry
    std::optional<Failure> problem_;
    std::optional<Failure> syncProblem_;
    std::optional<SchedulingFound> scheduling_;

    // The writing thread's own.
    std::unique_ptr<ReviewLog> log_;
    bool unsettled_ = false;  // written since the last checkpoint
    bool broken_ = false;     // a fault of the program's own stopped the writing
    std::thread thread_;
};

}  // namespace corvalin
