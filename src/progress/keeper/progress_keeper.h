#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "progress/keeper/answer_meaning.h"
#include "progress/keeper/grade_writer.h"
#include "progress/keeper/review_session.h"
#include "progress/log/card_answer.h"
#include "progress/log/card_identity.h"
#include "progress/log/log_settings.h"
#include "progress/log/review.h"
#include "progress/log/review_log.h"
#include "progress/sync/sync_settings.h"

namespace corvalin {

// A card as a session asks it: what it is, and how and where it is asked.
struct Asking {
    CardIdentity card;
    DrillDirection direction = DrillDirection::ReferenceToVerse;
    ReviewMode mode = ReviewMode::Drill;
    std::string pack;  // the path of the pack it is asked from
};

// What the drills teach the program, kept in the review log. The log is opened when a drill
// or a practice first reads what it knows or gives a grade; the grades are written by a thread of
// their own (GradeWriter), so a drill never waits on the disk; when the log cannot be used, the
// drill goes on exactly as without it, and one line, given once, says so.
class ProgressKeeper {
public:
    using Clock = std::function<std::chrono::sys_seconds()>;
    static std::chrono::sys_seconds systemNow();

    // Where the log is and what is asked of its scheduling. `device` names this machine in the
    // grades' uids (else the log's name for it, else a new one); `namer` tells the verses a card's
    // reference names; the grades are shared with the user's other machines through `syncFolder`.
    struct Place {
        std::filesystem::path database;
        SchedulingSettings scheduling;
        VerseNamer namer;
        std::string device;
        std::optional<std::filesystem::path> syncFolder = std::nullopt;
        // Where grades wait when the log's folder cannot take them.
        std::optional<std::filesystem::path> spare = std::nullopt;
    };

    ProgressKeeper() = default;  // keeps nothing
    explicit ProgressKeeper(Place place, Clock clock = systemNow);
    // The log the settings of a run name, or none when they name none.
    static ProgressKeeper ofSettings(const LogSettings& log, const SyncSettings& sync, VerseNamer namer);
    ~ProgressKeeper();
    ProgressKeeper(ProgressKeeper&&) noexcept;
    ProgressKeeper& operator=(ProgressKeeper&&) noexcept;

    // Takes into the log what the other machines gave, through the sync folder, and writes this
    // machine's journal there (mergeSyncedGrades): at the start of the full-screen program. The
    // notice tells when the folder cannot be used. Never throws.
    void syncGrades();
    // The log is wanted: whether it can be kept is found out now, and its writer started.
    void beginDrill();
    // What the log knows these cards by and their states, for a session that asks them: a card
    // known by its verses is then graded without loading the Bible. Never throws.
    void knowCards(std::span<const std::string> names, ReviewSession& session);
    // What the log tells of each card by its name (StandingReader::standings), in the order asked,
    // its days from `since` on; new cards when the log cannot be read (and the notice says why).
    // Reads what is written: grades still on their way are not in it.
    std::vector<KnownCard> standings(std::span<const std::string> names, ReviewDay since);

    // The answer to a card asked in `session`: what the user did means one thing in every mode
    // (answer_meaning.h), and what it does to the card is worked out once, from the session's state
    // of it, under the scheduling in force. The session moves on with it, and the log is handed it
    // with a uid of its own (none when nothing is kept). Never waits, never throws.
    CardAnswer answer(const Asking& asking, const Response& response, ReviewSession& session);
    // Takes a grade back from the log. Never waits, never throws.
    void takeBack(const CardAnswer& answer);

    // The days in a row, up to today, on which grades were given; today counts when `today` says
    // grades were given today that may not be written yet.
    int daysInARow(bool gradedToday);
    // A card as the log knows it (CardNamer): by `keyKnown` when the log gave it, else by the
    // verses read from the log for it, else as the Bible names them (loading it on the first call).
    CardIdentity identityOf(std::string_view cp437Reference,
                            const std::array<std::string, ScriptureCard::lineCount>& lineFields,
                            std::string_view keyKnown = {}) const;
    // A card the editor changed: the log knows it by its new text too, so that its history goes
    // with it (a card known by its verses keeps it in any case). Never throws: what failed is
    // the next notice.
    void cardEdited(const ScriptureCard& before, const ScriptureCard& after);
    // The key of a card whose reference is this (UTF-8), as the log would know it.
    std::string keyOfReference(std::string_view utf8Reference) const {
        return namer_.keyOfReference(utf8Reference);
    }

    std::chrono::sys_seconds now() const { return clock_(); }
    ReviewDay today() const { return scheduling_.calendar.dayOf(now()); }
    // The scheduling in force: the settings asked, with the weights the log keeps once it is read.
    const Scheduling& scheduling() const { return scheduling_; }
    bool keeps() const { return place_ != nullptr; }

    // A line for the bottom of the screen the first time it is asked for after something about
    // the log changed: it cannot be kept, grades wait to be written, or those that waited are.
    std::optional<std::string> takeNotice();

    // Waits until every grade is in the log, or `patience` has passed: the grades still waiting.
    int waitUntilWritten(std::chrono::milliseconds patience);
    // The same, and then stops the writing: what still waits, waits synced in a file for the next
    // run (beside the log, else in the spare folder), or is lost, and the leftover says which.
    // Only a log held by another program is waited for.
    GradeWriter::Leftover finish(std::chrono::milliseconds patience);
    // Where the grades of this log wait.
    WaitingPlaces waitingPlaces() const;

private:
    void fail(const std::string& why);
    std::string nextUid();
    // The log opened to read, once the grades given are written; nothing when there is none. The
    // first one opened gives the scheduling its weights.
    std::unique_ptr<ReviewLog> logToRead();
    // The scheduling the writer found in force, when another program changed it since.
    void takeUpWritersScheduling();
    void scheduleUnder(Scheduling scheduling);

    std::unique_ptr<Place> place_;
    Clock clock_ = systemNow;
    CardNamer namer_;
    Scheduling scheduling_;
    std::string fingerprint_ = scheduling_.fingerprint();
    std::unique_ptr<GradeWriter> writer_;
    std::string device_;
    std::int64_t lastNumber_ = 0;
    bool failed_ = false;
    std::optional<std::string> notice_;
    bool failureTold_ = false;
    bool waitingTold_ = false;
    bool syncTold_ = false;  // what was wrong with the sync folder is told once a run
    bool keptNowhereTold_ = false;
};

}  // namespace corvalin
