#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/log/card_answer.h"
#include "progress/log/card_identity.h"
#include "progress/log/log_connection.h"
#include "progress/log/log_meta.h"
#include "progress/log/standing_reader.h"

namespace corvalin {

// What writes the grades to the log. Each grade is one row, written in one transaction with what
// it changes: the card's state (FSRS's, and its due day), the tally of its day and the count of
// its machine's grades, so that a reader finds every card's standing without replaying its grades.
// Every write goes on under the scheduling in force: one that another program put in force since
// is taken up, not fought.
class GradeStore {
public:
    GradeStore(LogConnection& log, const StandingReader& reader, const LogMeta& meta)
        : log_(log), reader_(reader), meta_(meta) {}

    // Writes a grade given on this machine, unless one of its uid is there already or was taken
    // back: an answer with the state it left its card in (addAnswer), or a grade alone. Throws Failure.
    void addAnswer(const CardAnswer& answer);
    void add(const Review& review);
    // The same for many grades at once, in one transaction.
    void addAll(std::span<const Review> reviews);
    // The name `to` for the card of the name `from`, unless a card has it already: the grades of
    // a card edited go with it. Throws Failure.
    void addName(const std::string& from, const std::string& to);
    // Takes back the grade of this uid given on this machine, with all it changed; false when
    // there is none. Throws Failure.
    bool withdraw(const std::string& uid);

    // Works every card's state out afresh from its grades under the scheduling of the log, which
    // is kept as the one in force.
    void scheduleAllAfresh();
    // Kept states under the scheduling in force: taken up when another program changed it since,
    // else worked out afresh when the log keeps them under none it names.
    void keepToTheSchedulingInForce();
    // The steps of bringing an older log up to date that need the program: the cards of a first
    // log known by their verses (`namer`), each card's recent days kept in one row.
    void giveVersesToOldCards(const CardNamer& namer);
    void keepRecentDaysOfAll();

    // The grades of the first logs, which had no uid, are given one of this machine's.
    void giveUidsToOldGrades(const std::string& machine);

    // Grades held back whose time has come since the log last looked, and grades now dated later
    // than latestInForce() (the clock was set back since they were given): their cards are
    // scheduled afresh, and the time of the earliest grade still to come is kept.
    void takeUpGradesInTime();

private:
    friend class GradeIntake;

    std::int64_t cardIdMaking(const CardIdentity& card);
    // Writes the grade's row alone, unless one of its uid is there already or was taken back.
    bool insert(const Review& review, std::int64_t card);
    // The grades of a machine counted: `grades` more (fewer when less than 0), the latest given at
    // `latest` at the least (seconds).
    void countGrades(std::string_view machine, int grades, std::int64_t latest);
    // Takes back the grade of this uid, for good: gives its card when it was there.
    std::optional<std::int64_t> remove(const std::string& uid);
    void write(const Review& review, const CardAnswer* answer);
    void scheduleCardAfresh(std::int64_t card);
    // Writes the card's state and its recent days, and the tallies of its days from `changedFrom`
    // on (every day, afresh, without it).
    void writeStanding(std::int64_t card, const CardStanding& standing, std::optional<ReviewDay> changedFrom);
    void keepRecentDays(std::int64_t card, std::span<const DayTally> days);

    LogConnection& log_;
    const StandingReader& reader_;
    const LogMeta& meta_;
};

// A machine's grades dated later than latestInForce(): how many, and the earliest.
struct HeldBack {
    int grades = 0;
    std::chrono::sys_seconds earliest = std::chrono::sys_seconds::max();
};

// Grades of other machines, read from their journals, taken into the log in the transaction
// under way: each grade that is not here and was never taken back, and each grade taken back. A
// grade later than all of its card's moves the card's kept state on, as a grade given here does;
// any other has the card's grades replayed, once all are in. A grade dated later than
// latestInForce() is kept, and schedules nothing until its time comes.
class GradeIntake {
public:
    explicit GradeIntake(GradeStore& store);

    void take(const LogEntry& entry);
    // Writes what the entries taken did to their cards; gives how many changed the log.
    int finish();
    // The grades taken that are held back, by their machines.
    const std::map<std::string, HeldBack, std::less<>>& heldBack() const { return heldBack_; }

    // The pages a connection taking in keeps (in KiB): a hundred thousand grades touch pages all
    // over the indexes of a large log, which are kept rather than read again and spilled to the
    // write-ahead log twice before the commit.
    static constexpr int kCacheKiB = 65536;

private:
    struct ChangedCard {
        CardStanding standing;
        ReviewDay from = 0;  // the first day changed
        bool replay = false;
    };

    struct MachineTally {
        int grades = 0;
        std::int64_t latest = 0;
    };

    GradeStore& store_;
    std::unordered_map<std::string, std::int64_t> cards_;  // by name: each looked up once
    std::unordered_map<std::int64_t, ChangedCard> changed_;
    std::map<std::string, MachineTally, std::less<>> machines_;
    std::map<std::string, HeldBack, std::less<>> heldBack_;
    std::chrono::sys_seconds inForce_;
    int taken_ = 0;
};

}  // namespace corvalin
