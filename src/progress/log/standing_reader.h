#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "progress/log/card_identity.h"
#include "progress/log/card_standing.h"
#include "progress/log/log_connection.h"
#include "progress/log/review.h"
#include "progress/log/review_line.h"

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

// A machine whose grades the log holds: how many, and the time of the latest it gave.
struct MachineGrades {
    std::string machine;
    int grades = 0;
    std::chrono::sys_seconds latest;
};

// What the log tells of its cards and grades; it writes nothing. The standings are the states
// the log keeps when they were kept under the scheduling it is read under, else worked out here
// from the grades.
class StandingReader {
public:
    explicit StandingReader(const LogConnection& log) : log_(log) {}

    // What the log tells of each card, by its name, in the order asked, with its days from
    // `since` on (none without it: they are the most of what is read). A name the log has not
    // seen is asked for by what it is (`namer`), so that a changed text or another spelling finds
    // its card's history; only then is the Bible asked.
    std::vector<KnownCard> standings(std::span<const std::string> names, std::optional<ReviewDay> since,
                                     const CardNamer& namer) const;
    // The standing of a card by the log's number for it, with its days from `since` on.
    CardStanding standingOf(std::int64_t card, std::optional<ReviewDay> since) const;
    // The days from `since` on with a grade, latest first.
    std::vector<ReviewDay> daysWithGrades(ReviewDay since) const;
    // Every grade of each card that has one.
    std::vector<CardHistory> histories(std::span<const CardIdentity> cards) const;
    // Every grade of a card by the log's number for it, in the order they were written.
    std::vector<Review> gradesOf(std::int64_t card) const;
    // Every rated grade in the order given, with the log's number for its card (the grade's
    // identity is left empty), one at a time, so that a long log is never all in memory; until
    // `visit` returns false.
    void forEachRatedGrade(const std::function<bool(std::int64_t card, const Review& grade)>& visit) const;
    // A name of each card by the log's number for it: the first of its names in their order.
    std::map<std::int64_t, std::string> cardNames() const;
    // The log's numbers for the cards of these names, found as standings() finds them.
    std::set<std::int64_t> cardsNamed(std::span<const std::string> names, const CardNamer& namer) const;
    // The entries given on this machine after number `after`, at most `limit` of them.
    OwnEntries ownEntriesAfter(std::int64_t after, int limit) const;
    // The number of the last entry given on this machine, 0 when none.
    std::int64_t lastOwnEntry() const;
    // Whether the log holds a grade of this uid, or holds it taken back.
    bool knowsUid(const std::string& uid) const;
    // Whether the log holds no grade at all, nor one taken back: a log new, or made again.
    bool holdsNoGrades() const;
    // The machines whose grades the log holds, by the names in their uids, in the order of the
    // names; the grades of the first logs, which had no uid, are `here`'s.
    std::vector<MachineGrades> machines(const std::string& here) const;

    // The card of this name, else the card of this key.
    std::optional<std::int64_t> cardId(const std::string& name, const std::string& key) const;
    std::optional<std::int64_t> cardOfName(const std::string& name) const;
    std::optional<std::int64_t> cardOfKey(const std::string& key) const;
    std::string keyOf(std::int64_t card) const;
    // The card's days from `since` on, from the table of days.
    std::vector<DayTally> daysFrom(std::int64_t card, ReviewDay since) const;

    // For grades dated in the future (latestInForce): the cards whose kept state has a grade later
    // than `time`; the cards with a grade from `from` to `until`; the time of the earliest grade
    // later than `time`.
    std::set<std::int64_t> cardsLastGradedAfter(std::chrono::sys_seconds time) const;
    std::set<std::int64_t> cardsGradedBetween(std::chrono::sys_seconds from,
                                              std::chrono::sys_seconds until) const;
    std::optional<std::chrono::sys_seconds> earliestGradeAfter(std::chrono::sys_seconds time) const;

private:
    CardStanding replayedStanding(std::int64_t card, std::optional<ReviewDay> since) const;
    CardStanding completedStanding(std::int64_t card, CardStanding standing, std::optional<ReviewDay> since,
                                   std::optional<std::vector<DayTally>> recent) const;
    std::optional<KnownCard> knownCardNamed(const std::string& name, std::optional<ReviewDay> since) const;
    void knownCardsInOnePass(std::span<const std::string> names, std::optional<ReviewDay> since,
                             std::vector<KnownCard>& found, std::vector<bool>& seen) const;
    // Whether the card's kept state leaves out a grade held back whose time has come since the
    // log last looked (LogMeta::heldBackFrom), or holds one whose time is still to come.
    bool keptStateIsOutOfTime(std::int64_t card, const CardStanding& standing) const;

    const LogConnection& log_;
    // The cards of grades held back whose time has come, found at the first look.
    mutable std::optional<std::set<std::int64_t>> comeDue_;
};

// Whether a kept state can be a card's: a stability and difficulty within FSRS's bounds, days
// within the calendar's reach.
bool isSoundState(const CardState& state);

}  // namespace corvalin
