/*
 * Writes grades into the log's tables and keeps beside them what follows from them: each card's
 * state, its day tallies and its recent days. A single grade goes through write, which moves the
 * kept standing one step on when the grade comes last in time, and otherwise has
 * scheduleCardAfresh replay the card. GradeIntake does the same for many entries, but gathers the
 * standings in memory until finish writes them. A step on from a kept state is right only under
 * the scheduling that made that state, so keepToTheSchedulingInForce runs before such steps.
 */
#include "progress/log/grade_store.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "base/invariant.h"
#include "progress/log/log_rows.h"
#include "progress/log/recent_days.h"

namespace corvalin {
namespace {

// The days a grade and those kept with it tell of: the card's recent days up to the grade's.
ReviewDay firstRecentDay(ReviewDay day) { return day - (kRecentDays - 1); }

}  // namespace

void GradeStore::keepToTheSchedulingInForce() {
    const std::optional<std::string> kept = meta_.keptStatesFingerprint();
    // The usual case: the kept states were made under the scheduling the log works with, and
    // nothing is to be done.
    if (kept == log_.fingerprint()) return;
    // Another program put other settings or weights in force since: they are taken up.
    if (std::optional<Scheduling> inForce = meta_.schedulingInForce();
        inForce && kept == inForce->fingerprint()) {
        // The kept states were made under these very settings, so the log only changes over to
        // them and no card is replayed.
        log_.scheduleUnder(std::move(*inForce), true);
        return;
    }
    // The states were kept under a scheduling the log does not name (by an older program).
    scheduleAllAfresh();
}

// Throws away the kept states and day tallies and works them out again from the grades. It is one
// transaction, so that the states and the scheduling noted for them change together.
void GradeStore::scheduleAllAfresh() {
    log_.inTransaction([&] {
        log_.database().execute("DELETE FROM card_states; DELETE FROM review_days", "scheduling");
        Statement& all = log_.query("SELECT id FROM cards");
        // The ids are read to the end first, so that this query is finished before the replays
        // write to the same database.
        std::vector<std::int64_t> cards;
        while (all.step()) cards.push_back(all.integer(0));
        for (const std::int64_t card : cards) scheduleCardAfresh(card);
        meta_.keepScheduling(log_.scheduling());
        log_.scheduleUnder(log_.scheduling(), true);
    });
}

void GradeStore::scheduleCardAfresh(std::int64_t card) {
    int unreadable = 0;
    // Sound grades date from 1980 on, so a `since` of day 0 leaves out none of their days. With no
    // day given as changed, writeStanding replaces the card's day rows altogether.
    writeStanding(card, standingOf(reader_.gradesOf(card), log_.scheduling(), 0, &unreadable), std::nullopt);
    log_.countUnreadable(unreadable);
}

// Without `changedFrom` the card's day rows are deleted first, since a replay may no longer have
// some of those days. With it, the rows before that day are taken to be right as they stand and
// are not written again.
void GradeStore::writeStanding(std::int64_t card, const CardStanding& standing,
                               std::optional<ReviewDay> changedFrom) {
    invariant(log_.database().inTransaction(), "a card's standing is written with the grade that moved it");
    if (standing.state) {
        const CardState& state = *standing.state;
        Statement& write = log_.query(
            "INSERT OR REPLACE INTO card_states (card, stability, difficulty, last_day, due_day, reviews,"
            " lapses, last_graded, first_rated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        write.bind(1, card).bind(2, state.stability).bind(3, state.difficulty);
        write.bind(4, static_cast<std::int64_t>(state.lastReview))
            .bind(5, static_cast<std::int64_t>(state.due));
        write.bind(6, static_cast<std::int64_t>(state.reviews))
            .bind(7, static_cast<std::int64_t>(state.lapses));
        if (standing.lastGraded)
            write.bind(8, static_cast<std::int64_t>(standing.lastGraded->time_since_epoch().count()));
        if (standing.firstRated)
            write.bind(9, static_cast<std::int64_t>(standing.firstRated->time_since_epoch().count()));
        write.run();
    } else {
        // No rating is left, as when a card's only one was taken back: a new card has no row here.
        log_.query("DELETE FROM card_states WHERE card = ?").bind(1, card).run();
    }
    if (!changedFrom) log_.query("DELETE FROM review_days WHERE card = ?").bind(1, card).run();
    Statement& tally = log_.query(
        "INSERT OR REPLACE INTO review_days (card, day, reviews, rated, retained) VALUES (?, ?, ?, ?, ?)");
    for (const DayTally& day : standing.days) {
        // With tallies for days 10, 11 and 12 and a change from day 12, one row is written.
        if (changedFrom && day.day < *changedFrom) continue;
        // One statement serves all the days, and SQLite takes new values for it only after a
        // reset.
        tally.reset().bind(1, card).bind(2, static_cast<std::int64_t>(day.day));
        tally.bind(3, static_cast<std::int64_t>(day.reviews)).bind(4, static_cast<std::int64_t>(day.rated));
        tally.bind(5, static_cast<std::int64_t>(day.retained)).run();
    }
    keepRecentDays(card, standing.days);
}

// A card without days gets a row as well, made from an empty span.
void GradeStore::keepRecentDays(std::int64_t card, std::span<const DayTally> days) {
    log_.query("INSERT OR REPLACE INTO recent_days (card, tallies) VALUES (?, ?)")
        .bind(1, card)
        .bind(2, recentDaysBytes(days))
        .run();
}

void GradeStore::keepRecentDaysOfAll() {
    Statement& all = log_.query("SELECT id FROM cards");
    std::vector<std::int64_t> cards;
    while (all.step()) cards.push_back(all.integer(0));
    for (const std::int64_t card : cards) {
        // The recent days are counted back from the card's own last day with a grade, not from
        // today, so a card long left alone keeps its last days.
        const std::optional<std::int64_t> last =
            log_.query("SELECT day FROM review_days WHERE card = ? ORDER BY day DESC LIMIT 1")
                .bind(1, card)
                .firstInteger();
        keepRecentDays(card, last ? reader_.daysFrom(card, firstRecentDay(static_cast<ReviewDay>(*last)))
                                  : std::vector<DayTally>{});
    }
}

void GradeStore::giveVersesToOldCards(const CardNamer& namer) {
    // Without a namer no card could come by a verse key.
    if (!namer.verses()) return;
    // Holds one name for each card: of several, the one read last is asked about.
    std::map<std::int64_t, std::string> names;
    Statement& all = log_.query("SELECT card, name FROM card_names");
    while (all.step()) names[all.integer(0)] = all.text(1);
    for (const auto& [card, name] : names) {
        const CardIdentity identity = namer.identityOf(name);
        const std::optional<std::int64_t> same = reader_.cardOfKey(identity.key);
        if (!same) {
            log_.query("UPDATE cards SET key = ? WHERE id = ?").bind(1, identity.key).bind(2, card).run();
            continue;
        }
        // Two texts of the same verses: one card, with the grades of both.
        if (*same == card) continue;
        // Grades and names move to the card that stays before the other's row is deleted, or they
        // would be left pointing at a card that is gone.
        log_.query("UPDATE reviews SET card = ? WHERE card = ?").bind(1, *same).bind(2, card).run();
        log_.query("UPDATE card_names SET card = ? WHERE card = ?").bind(1, *same).bind(2, card).run();
        log_.query("DELETE FROM cards WHERE id = ?").bind(1, card).run();
    }
}

// Looks for the card by its name, then by its key, and makes it when neither is known. The name is
// tied to the card in the end, so another text of known verses is found by name the next time.
std::int64_t GradeStore::cardIdMaking(const CardIdentity& card) {
    std::optional<std::int64_t> id = reader_.cardOfName(card.name);
    // The key stays as it is when another card already has the verse key, for the update would
    // give two cards the same one.
    if (id && card.key.starts_with(kVersesKeyPrefix) && !reader_.keyOf(*id).starts_with(kVersesKeyPrefix) &&
        !reader_.cardOfKey(card.key)) {
        // A card known by its text until now is known by its verses from now on.
        log_.query("UPDATE cards SET key = ? WHERE id = ?").bind(1, card.key).bind(2, *id).run();
    }
    if (!id) id = reader_.cardOfKey(card.key);
    if (!id) {
        log_.query("INSERT INTO cards (key) VALUES (?)").bind(1, card.key).run();
        id = reader_.cardOfKey(card.key);
    }
    log_.query("INSERT OR IGNORE INTO card_names (name, card) VALUES (?, ?)")
        .bind(1, card.name)
        .bind(2, *id)
        .run();
    return *id;
}

// True only when a row went in. A uid that was withdrawn is turned away by the SELECT, so a grade
// taken back does not return when another journal brings it again.
bool GradeStore::insert(const Review& review, std::int64_t card) {
    // ?1 names the first value once more, so the uid is bound once for both places.
    Statement& insert = log_.query(
        "INSERT OR IGNORE INTO reviews (uid, time, card, pack, grade, rating, direction, mode)"
        " SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM withdrawn WHERE uid = ?1)");
    // Bound without copies: a journal of other machines brings a hundred thousand at a time.
    if (review.uid.empty()) {
        // NULL equals nothing in SQL, so a grade without a uid matches no withdrawn one, and
        // giveUidsToOldGrades can find it later.
        insert.bindNull(1);
    } else {
        insert.bindLasting(1, review.uid);
    }
    const auto time = static_cast<std::int64_t>(review.time.time_since_epoch().count());
    insert.bind(2, time).bind(3, card);
    insert.bindLasting(4, review.pack).bind(5, static_cast<std::int64_t>(review.grade));
    if (review.rating) {
        insert.bind(6, static_cast<std::int64_t>(*review.rating));
    } else {
        insert.bindNull(6);
    }
    insert.bind(7, static_cast<std::int64_t>(review.direction)).bindLasting(8, modeName(review.mode));
    return insert.run() == 1;
}

// Adds to what the machine has already, so the same grades must not be passed twice. The latest
// time only moves forward.
void GradeStore::countGrades(std::string_view machine, int grades, std::int64_t latest) {
    log_.query(
            "INSERT INTO machines (name, grades, latest) VALUES (?, ?, ?)"
            " ON CONFLICT (name) DO UPDATE SET grades = grades + excluded.grades, latest = max(latest, "
            "excluded.latest)")
        .bind(1, std::string(machine))
        .bind(2, static_cast<std::int64_t>(grades))
        .bind(3, latest)
        .run();
}

// Gives the card that lost the grade, which the caller has to schedule again, or nothing when the
// log does not hold the grade. The uid is noted as withdrawn in both cases, so that a grade that
// arrives after its withdrawal is refused by insert.
std::optional<std::int64_t> GradeStore::remove(const std::string& uid) {
    log_.query("INSERT OR IGNORE INTO withdrawn (uid) VALUES (?)").bind(1, uid).run();
    const std::optional<std::int64_t> card =
        log_.query("SELECT card FROM reviews WHERE uid = ?").bind(1, uid).firstInteger();
    if (!card) return std::nullopt;
    log_.query("DELETE FROM reviews WHERE uid = ?").bind(1, uid).run();
    // The machine's latest stays when it was heard from: its grade taken back was given then.
    countGrades(machineOfUid(uid), -1, 0);
    return card;
}

// Needs an open transaction, with the scheduling in force taken up already.
void GradeStore::write(const Review& review, const CardAnswer* answer) {
    const std::int64_t card = cardIdMaking(review.card);
    // Written before (by this machine before a kill, or taken in from another), or taken back.
    if (!insert(review, card)) return;
    // Has to follow insert directly: last_insert_rowid tells of the newest row, and countGrades
    // may put in another.
    log_.query("INSERT INTO own_entries (review) VALUES (last_insert_rowid())").run();
    countGrades(machineOfUid(review.uid), 1, review.time.time_since_epoch().count());
    const ReviewDay day = log_.scheduling().calendar.dayOf(review.time);
    // A grade held back whose time came while the log was open is in no kept state yet.
    if (const std::optional<std::chrono::sys_seconds> from = meta_.heldBackFrom();
        from && *from <= review.time)
        return scheduleCardAfresh(card);
    // The recent days are enough here, for the older rows are not written again.
    CardStanding standing = reader_.standingOf(card, firstRecentDay(day));
    // A grade that does not come last in time (another machine's came later) has the card's grades
    // replayed.
    if (standing.lastGraded && *standing.lastGraded >= review.time) return scheduleCardAfresh(card);
    // The state the answer worked out is the log's own when it started from the state the log
    // holds, under the same scheduling; otherwise the log moved on meanwhile (another program
    // graded the card, or changed the scheduling), and the state is worked out from the log's.
    if (answer != nullptr && answer->scheduling == log_.fingerprint() && standing.state == answer->before) {
        // A state that differs from the scheduler's own would change at the card's next replay.
        assert(!review.rating ||
               answer->after == log_.scheduling().scheduler.review(answer->before, {day, *review.rating}));
        addGrade(standing, review, day, answer->after);
    } else {
        addGrade(standing, review, log_.scheduling());
    }
    // The grade is the card's last in time, so no day before its own has changed.
    writeStanding(card, standing, day);
}

void GradeStore::addAnswer(const CardAnswer& answer) {
    log_.inTransaction([&] {
        // Comes first, because write compares the answer's fingerprint with the log's, which
        // another program's settings may just have replaced.
        keepToTheSchedulingInForce();
        write(answer.review, &answer);
    });
}

void GradeStore::add(const Review& review) { addAll(std::span(&review, 1)); }

void GradeStore::addAll(std::span<const Review> reviews) {
    log_.inTransaction([&] {
        keepToTheSchedulingInForce();
        // With no answer at hand, each state is worked out from the one the log holds.
        for (const Review& review : reviews) write(review, nullptr);
    });
}

void GradeStore::addName(const std::string& from, const std::string& to) {
    log_.inTransaction([&] {
        // A `from` that no card is known by adds nothing.
        if (const std::optional<std::int64_t> card = reader_.cardOfName(from)) {
            log_.query("INSERT OR IGNORE INTO card_names (name, card) VALUES (?, ?)")
                .bind(1, to)
                .bind(2, *card)
                .run();
        }
    });
}

bool GradeStore::withdraw(const std::string& uid) {
    bool found = false;
    log_.inTransaction([&] {
        keepToTheSchedulingInForce();
        const std::optional<std::int64_t> card = remove(uid);
        // A uid the log does not hold leaves its mark among the withdrawn, but makes no entry of
        // this log's own and no replay.
        if (!card) return;
        log_.query("INSERT INTO own_entries (withdrawn) VALUES (?)").bind(1, uid).run();
        // A state cannot be taken a step back, so the grades that are left are replayed.
        scheduleCardAfresh(*card);
        found = true;
    });
    return found;
}

void GradeStore::giveUidsToOldGrades(const std::string& machine) {
    // Asked before the transaction, so that a log with nothing to change is not written to.
    if (!log_.query("SELECT 1 FROM reviews WHERE uid IS NULL LIMIT 1").firstInteger()) return;
    log_.inTransaction([&] {
        // On a machine called ab, row 12 gets the uid ab:12. Row ids do not repeat within the
        // table, so neither do these uids.
        log_.query("UPDATE reviews SET uid = ? || ':' || rowid WHERE uid IS NULL").bind(1, machine).run();
        // The tally under the empty name is added to the machine's own: 3 there and 40 here make
        // 43.
        log_.query(
                "INSERT INTO machines (name, grades, latest) SELECT ?, grades, latest FROM machines WHERE "
                "name = ''"
                " ON CONFLICT (name) DO UPDATE SET grades = grades + excluded.grades,"
                " latest = max(latest, excluded.latest)")
            .bind(1, machine)
            .run();
        // Left in place, the row would be added once more by a later call.
        log_.query("DELETE FROM machines WHERE name = ''").run();
    });
}

void GradeStore::takeUpGradesInTime() {
    const std::chrono::sys_seconds inForce = latestInForce();
    const std::optional<std::chrono::sys_seconds> from = meta_.heldBackFrom();
    // A card last graded past the limit, as after this clock was set back, has a state that rests
    // on a grade not yet in force. Its replay leaves that grade out.
    std::set<std::int64_t> cards = reader_.cardsLastGradedAfter(inForce);
    if (cards.empty() && (!from || *from > inForce)) return;
    log_.inTransaction([&] {
        // The grades held back whose time has come since. The set holds a card once, however many
        // of its grades are due.
        if (from && *from <= inForce) cards.merge(reader_.cardsGradedBetween(*from, inForce));
        for (const std::int64_t card : cards) scheduleCardAfresh(card);
        // What is still ahead becomes the next moment to look for; with nothing ahead there is
        // none.
        meta_.keepHeldBackFrom(reader_.earliestGradeAfter(inForce));
    });
}

// The limit for grades dated ahead is read once, so the whole intake is judged by the same moment.
// The caller keeps a transaction open until finish, since writeStanding insists on one.
GradeIntake::GradeIntake(GradeStore& store) : store_(store), inForce_(latestInForce()) {
    // SQLite reads a negative cache size as KiB, a positive one as pages.
    store_.log_.database().execute("PRAGMA cache_size = -" + std::to_string(kCacheKiB), "taking in");
    store_.keepToTheSchedulingInForce();
}

void GradeIntake::take(const LogEntry& entry) {
    if (const auto* withdrawal = std::get_if<Withdrawal>(&entry)) {
        if (const std::optional<std::int64_t> card = store_.remove(withdrawal->uid)) {
            // Makes an entry when the card has none yet. Its standing is then empty, which does no
            // harm because finish does not read the standing of a card marked for replay.
            changed_[*card].replay = true;
            ++taken_;
        }
        return;
    }
    const Review& review = std::get<Review>(entry);
    // The log is asked for a card once for each name, and later entries of that name take the id
    // from the map.
    auto [known, unseen] = cards_.try_emplace(review.card.name);
    if (unseen) known->second = store_.cardIdMaking(review.card);
    const std::int64_t card = known->second;
    // A grade the log has already, or one withdrawn, must end here, before it is counted for its
    // machine.
    if (!store_.insert(review, card)) return;
    ++taken_;
    // Counted once for each machine when all are in.
    const std::string_view name = machineOfUid(review.uid);
    auto machine = machines_.find(name);
    if (machine == machines_.end()) machine = machines_.emplace(std::string(name), MachineTally{}).first;
    machine->second.grades += 1;
    machine->second.latest = std::max(machine->second.latest, review.time.time_since_epoch().count());
    // The grade is stored and counted but moves no state. Only its time is kept, for finish to
    // note when the log has to look again.
    if (review.time > inForce_) {
        auto held = heldBack_.find(name);
        if (held == heldBack_.end()) held = heldBack_.emplace(std::string(name), HeldBack{}).first;
        held->second.grades += 1;
        held->second.earliest = std::min(held->second.earliest, review.time);
        return;
    }
    const Scheduling& scheduling = store_.log_.scheduling();
    const ReviewDay day = scheduling.calendar.dayOf(review.time);
    auto [changed, first] = changed_.try_emplace(card);
    ChangedCard& changing = changed->second;
    if (first) {
        changing.standing = store_.reader_.standingOf(card, firstRecentDay(day));
        // Grades that move the standing on come later and later in time, so the day of the first
        // is the earliest one that changes.
        changing.from = day;
    }
    // The standing in memory is no longer used for such a card.
    if (changing.replay) return;
    // Only a grade that comes last in time moves the state on: one in the middle of the card's
    // history has its grades replayed.
    if (changing.standing.lastGraded && *changing.standing.lastGraded >= review.time) {
        // An equal time counts as not last too, because only a replay settles a tie between
        // machines by their names.
        changing.replay = true;
        return;
    }
    addGrade(changing.standing, review, scheduling);
}

// Writes what take gathered and gives the number of entries taken since the last call. More
// entries may be taken afterwards and finished again.
int GradeIntake::finish() {
    for (const auto& [name, machine] : machines_) store_.countGrades(name, machine.grades, machine.latest);
    // countGrades adds, so tallies left here would be counted twice by another finish.
    machines_.clear();
    if (!heldBack_.empty()) {
        // Starts from the moment noted before this intake, so that an earlier one is not lost:
        // 18:00 noted, with 15:00 and 20:00 held back now, gives 15:00.
        std::optional<std::chrono::sys_seconds> earliest = store_.meta_.heldBackFrom();
        for (const auto& [name, held] : heldBack_)
            earliest = std::min(earliest.value_or(held.earliest), held.earliest);
        store_.meta_.keepHeldBackFrom(earliest);
    }
    // In the order of the cards, as their rows stand in the log.
    std::vector<std::int64_t> cards;
    cards.reserve(changed_.size());
    for (const auto& [card, changed] : changed_) cards.push_back(card);
    std::sort(cards.begin(), cards.end());
    for (const std::int64_t card : cards) {
        const ChangedCard& changed = changed_.at(card);
        if (changed.replay) {
            // Done once for the card, with all the grades of the intake already in their table.
            store_.scheduleCardAfresh(card);
        } else {
            store_.writeStanding(card, changed.standing, changed.from);
        }
    }
    changed_.clear();
    return std::exchange(taken_, 0);
}

}  // namespace corvalin
