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
#include "progress/fsrs/scheduling.h"
#include "progress/keeper/monotonic_condition.h"
#include "progress/keeper/waiting_grades.h"
#include "progress/log/card_answer.h"
#include "progress/log/card_identity.h"
#include "progress/log/review_line.h"
#include "progress/log/sqlite_database.h"

namespace corvalin {

class ReviewLog;

// The grades of a run on their way to the review log (the design note of its states is at the top
// of grade_writer.cpp). They are written by a thread of their own, so that the screen never waits
// on the disk or on another program that holds the log; meanwhile each is kept as a line of a
// small file beside the log, else in a spare folder (waiting_grades.h; written, not synced: a kill
// loses nothing, only a power cut could, and synced at the end when some are left), which the
// next program to open the log takes in when this one did not get to write them. With a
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
        // Why the entries waiting cannot be kept in a file anywhere, beside the log or in the
        // spare folder: they are in memory alone, until the log takes them.
        std::optional<Failure> keptNowhere;
    };
    // What the end leaves: the entries not in the log, and where they wait, or why they are lost.
    struct Leftover {
        int entries = 0;
        std::optional<std::filesystem::path> keptIn;  // a file written and synced
        std::optional<Failure> lost;                  // why they could be kept nowhere
    };
    // The scheduling in force in the log as the writer last found it (it takes up another
    // program's change), by its settings and weights.
    struct SchedulingFound {
        SchedulingSettings settings;
        FsrsWeights weights{};
    };

    GradeWriter(WaitingPlaces places, SchedulingSettings asked, CardNamer namer, std::string device,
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
    // whatever it does. What is left waits, synced, in a file for the next program, or is lost.
    Leftover finish(std::chrono::milliseconds patience);

private:
    // Where the writer is in its life (grade_writer.cpp).
    enum class State { Writing, Finishing, GivenUp, Ended };

    void run();
    void moveTo(State next);
    bool writeBatch(std::unique_lock<std::mutex>& lock);
    void openLog();
    void takeInLeftovers();
    // Keeps these lines in the waiting file, moving what waits to the spare folder when the
    // log's folder cannot take them. Under the lock, as the two below.
    void keep(const std::string& lines);
    void moveToSpare();
    void syncWhatWaits();
    // Every entry queued, as lines.
    std::string queuedLines() const;
    void writeJournal();
    void settle();

    const WaitingPlaces places_;
    const SchedulingSettings asked_;
    const CardNamer namer_;
    const std::string device_;
    const std::optional<std::filesystem::path> syncFolder_;
    // Stops every statement of the log's connection and every wait for its lock at once.
    StopSignal stop_{false};

    mutable std::mutex mutex_;
    MonotonicCondition changed_;
    State state_ = State::Writing;
    std::deque<Entry> queue_;
    std::optional<WaitingFile> waiting_;  // made with the first entry
    std::optional<Failure> keptNowhere_;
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
