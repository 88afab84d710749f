#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "progress/fsrs/scheduling.h"
#include "progress/fsrs/weights_fit.h"
#include "progress/log/card_identity.h"
#include "progress/log/card_standing.h"
#include "progress/log/review.h"
#include "progress/log/review_line.h"
#include "progress/log/sqlite_database.h"

namespace corvalin {

// A card as the log knows it: what it is (its key), and its standing.
struct KnownCard {
    std::string key;
    CardStanding standing;
};

// Every grade of one card, in the order they were given.
struct CardHistory {
    CardIdentity card;
    std::vector<Review> grades;
};

// Entries given on this machine (grades, and grades taken back), in the order given: what its
// journal in a sync folder is made of.
struct OwnEntries {
    std::vector<LogEntry> entries;
    std::int64_t through = 0;  // the number of the last entry read: where the next read goes on
};

// A machine whose grades the log holds: how many, and the time of the latest.
struct MachineGrades {
    std::string machine;
    int grades = 0;
    std::chrono::sys_seconds latest;
};

// Cards of the log that are to be scheduled afresh, by their ids.
using CardIds = std::set<std::int64_t>;

// Every grade ever given, in an SQLite database of the program's own (its application id says
// so), with a schema version and its migrations. Each grade is one row, written in one
// transaction with what it changes: the card's schedule (its FSRS state and due day) and the
// tally of its day, so that a reader finds every card's standing without replaying its grades.
// Those are kept under one Scheduling (day start, parameters); a log kept under another is
// scheduled afresh, by the first program that writes it, from its grades.
class ReviewLog {
public:
    using Access = SqliteDatabase::Access;

    // ReadWrite: makes the database and its folder when they are missing, brings the schema up
    // to date (`namer` tells the verses of the cards of older logs), and schedules it afresh
    // when it was kept under another Scheduling. ReadOnly: reads the log as it is and writes
    // nothing; an older log, or one kept under other settings, is scheduled in memory as it is
    // read. Throws Failure: a file that is not such a database is left untouched.
    ReviewLog(const std::filesystem::path& path, const Scheduling& scheduling, Access access,
              const VerseNamer& namer = {});
    // Moved without the statements prepared so far, which name the database they were made for.
    ReviewLog(ReviewLog&& other) noexcept;
    ReviewLog& operator=(ReviewLog&&) = delete;

    // Writes a grade given on this machine, unless one of its uid is there already or was taken
    // back. Throws Failure.
    void add(const Review& review);
    // The same for many grades at once, in one transaction.
    void addAll(std::span<const Review> reviews);
    // The name `to` for the card of the name `from`, unless a card has it already: the grades of
    // a card edited go with it. Throws Failure.
    void addName(const std::string& from, const std::string& to);
    // Takes back the grade of this uid given on this machine, with all it changed; false when
    // there is none. Throws Failure.
    bool withdraw(const std::string& uid);

    // The connection to the log's database, for its checkpoints and for being stopped.
    const SqliteDatabase& database() const { return database_; }

    // Runs `work` in one transaction: all it writes to the log, or nothing.
    template <typename Work>
    void inTransaction(Work&& work) const {
        database_.inTransaction("writing to", std::forward<Work>(work));
    }
    // Takes in what other machines gave (read from their journals): each grade that is not here
    // and was never taken back, and each grade taken back; their cards join `changed`, to be
    // scheduled afresh once all are in. Gives how many changed the log. Throws Failure.
    int takeIn(std::span<const LogEntry> entries, CardIds& changed);
    // Schedules these cards afresh from all their grades (standingOf). Throws Failure.
    void scheduleAfresh(const CardIds& cards);

    // The entries given on this machine after number `after`, at most `limit` of them. A grade of
    // the first logs, which had no uid, is given one of `machine` first. Throws Failure.
    OwnEntries ownEntriesAfter(std::int64_t after, int limit, const std::string& machine);
    // The number of the last entry given on this machine, 0 when none; nothing for a log of an
    // older schema, whose entries are numbered when a writer brings it up to date.
    std::optional<std::int64_t> lastOwnEntry() const;
    // The machines whose grades the log holds, by the names in their uids, in the order of the
    // names; the grades of the first logs, which had no uid, are `here`'s.
    std::vector<MachineGrades> machines(const std::string& here) const;

    // A value the log keeps for this machine beside the grades, by its name.
    std::optional<std::string> metaValue(const std::string& name) const;
    void keepMetaValue(const std::string& name, const std::string& value);

    // What the log tells of each card, by its name, in the order asked, with its days from
    // `since` on (none without it: they are the most of what is read). A name the log has not
    // seen is asked for by what it is (`namer`), so that a changed text or another spelling finds
    // its card's history; only then is the Bible asked.
    std::vector<KnownCard> standings(std::span<const std::string> names, std::optional<ReviewDay> since,
                                     const VerseNamer& namer) const;
    // The days from `since` on with a grade, latest first.
    std::vector<ReviewDay> daysWithGrades(ReviewDay since) const;
    // Every grade of each card that has one.
    std::vector<CardHistory> histories(std::span<const CardIdentity> cards) const;
    // Every rated grade in the order given, with the log's number for its card (the grade's
    // identity is left empty), one at a time, so that a long log is never all in memory; until
    // `visit` returns false.
    void forEachRatedGrade(const std::function<bool(std::int64_t card, const Review& grade)>& visit) const;
    // A name of each card by the log's number for it: the first of its names in their order.
    std::map<std::int64_t, std::string> cardNames() const;
    // The log's numbers for the cards of these names, found as standings() finds them.
    std::set<std::int64_t> cardsNamed(std::span<const std::string> names, const VerseNamer& namer) const;
    // Rows read that cannot be grades (a rating out of range, a time past the calendar): left out.
    int unreadableRows() const { return unreadable_; }

    // The weights fitted to the user's reviews that the log keeps, when it keeps any it can read.
    std::optional<WeightsFit> keptFit() const;
    // For a reader: what it reads is scheduled under `scheduling` from now on (its kept states
    // when they were kept under it, else its grades replayed).
    void readUnder(const Scheduling& scheduling);
    // Keeps the fit and schedules every card afresh under its weights, in one transaction; from
    // then on the log schedules under them. Throws Failure, and then nothing has changed.
    void keepFit(const WeightsFit& fit);

    // This machine's name in the log, kept from its first run; `proposed` when it has none yet,
    // which is then kept.
    std::string deviceName(const std::string& proposed);
    // The name kept, without keeping one.
    std::optional<std::string> keptDeviceName() const;

    static int schemaVersion();

private:
    // The card of this name, else the card of this key.
    std::optional<std::int64_t> cardId(const std::string& name, const std::string& key) const;
    std::optional<std::int64_t> cardOfName(const std::string& name) const;
    std::optional<std::int64_t> cardOfKey(const std::string& key) const;
    std::string keyOf(std::int64_t card) const;
    // Whether the log's schema keeps each card's recent days.
    bool keepsRecentDays() const;
    CardStanding keptStanding(std::int64_t card, std::optional<ReviewDay> since) const;
    std::optional<KnownCard> knownCardNamed(const std::string& name, std::optional<ReviewDay> since) const;
    KnownCard knownCardIn(const Statement& row, std::optional<ReviewDay> since) const;
    void knownCardsInOnePass(std::span<const std::string> names, std::optional<ReviewDay> since,
                             std::vector<KnownCard>& found, std::vector<bool>& seen) const;
    CardStanding replayedStanding(std::int64_t card, std::optional<ReviewDay> since) const;
    CardStanding completedStanding(std::int64_t card, CardStanding standing, std::optional<ReviewDay> since,
                                   std::optional<std::vector<DayTally>> recent) const;
    // The card's days from `since` on, from the table of days.
    std::vector<DayTally> daysFrom(std::int64_t card, ReviewDay since) const;
    std::int64_t cardIdMaking(const CardIdentity& card);
    std::vector<Review> gradesOf(std::int64_t card) const;
    std::vector<std::int64_t> allCards() const;
    void scheduleAllAfresh();
    void scheduleAfreshWhenOutdated();
    void scheduleCardAfresh(std::int64_t card);
    // Writes the card's state and its recent days, and the tally of `changedDay` (every day,
    // afresh, without one).
    void writeStanding(std::int64_t card, const CardStanding& standing, std::optional<ReviewDay> changedDay);
    void keepRecentDays(std::int64_t card, std::span<const DayTally> days);
    void keepRecentDaysOfAll();
    void giveVersesToOldCards(const VerseNamer& namer);
    void write(const Review& review);
    // Writes the grade's row alone, unless one of its uid is there already or was taken back.
    bool insert(const Review& review, std::int64_t card);
    // Takes back the grade of this uid, for good: gives its card when it was there.
    std::optional<std::int64_t> remove(const std::string& uid);
    bool schedulesAreCurrent() const;

    // The statement of this text, prepared once; reset for a new use.
    Statement& query(const char* sql) const;

    SqliteDatabase database_;
    mutable std::map<const char*, std::unique_ptr<Statement>> prepared_;
    Scheduling scheduling_;
    int version_ = 0;
    bool current_ = false;  // the kept schedules are those of scheduling_
    mutable int unreadable_ = 0;
};

}  // namespace corvalin
