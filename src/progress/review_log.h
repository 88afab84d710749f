#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "progress/card_identity.h"
#include "progress/card_standing.h"
#include "progress/review.h"
#include "progress/scheduling.h"
#include "progress/sqlite_database.h"
#include "progress/weights_fit.h"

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

    // Writes the grade, unless one of its uid is there already. Throws Failure.
    void add(const Review& review);
    // The same for many grades at once, in one transaction: grades merged from another machine.
    void addAll(std::span<const Review> reviews);
    // Takes back the grade of this uid, with all it changed; false when there is none. Throws Failure.
    bool withdraw(const std::string& uid);

    // What the log tells of each card, by its name, in the order asked, with its days from
    // `since` on. A name the log has not seen is asked for by what it is (`namer`), so that a
    // changed text or another spelling finds its card's history; only then is the Bible asked.
    std::vector<KnownCard> standings(std::span<const std::string> names, ReviewDay since,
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
    CardStanding keptStanding(std::int64_t card, ReviewDay since) const;
    std::int64_t cardIdMaking(const CardIdentity& card);
    std::vector<Review> gradesOf(std::int64_t card) const;
    void scheduleAfresh();
    void scheduleAfreshWhenOutdated();
    void scheduleCardAfresh(std::int64_t card);
    void writeStanding(std::int64_t card, const CardStanding& standing, bool allDays);
    void giveVersesToOldCards(const VerseNamer& namer);
    void write(const Review& review);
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
