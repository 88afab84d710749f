/*
 * Answers what the review log knows of its cards: their standing, days, grades and names. A
 * standing comes from the kept rows when these belong to the log's scheduling and pass the checks
 * of completedStanding(); otherwise it is replayed from the card's grades. Cards are looked up by
 * name first, and several methods then fall back on the key that a CardNamer gives for the name.
 * Statements and their column numbers are asked of the shared connection by the SQL text, so a
 * query and its columns must be fetched with the same constant.
 */
#include "progress/log/standing_reader.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string_view>

#include "progress/log/log_meta.h"
#include "progress/log/log_rows.h"

namespace corvalin {
namespace {

using std::chrono::sys_seconds;

// A card's kept state, by the log's number for it; with the tallies of its recent days, or
// without them for a reader that needs no days (a look into one table fewer).
constexpr const char* kStateOfCard =
    "SELECT s.stability, s.difficulty, s.last_day, s.due_day, s.reviews, s.lapses, s.last_graded, "
    "s.first_rated,"
    " NULL AS tallies FROM card_states s WHERE s.card = ?";
// Starts from `cards`, so a card with no kept state still gives a row, with NULL in the state's
// columns and perhaps with tallies. The shorter query above gives no row for it. Both name their
// columns alike, so that StandingColumns reads either.
constexpr const char* kStateAndDaysOfCard =
    "SELECT s.stability, s.difficulty, s.last_day, s.due_day, s.reviews, s.lapses, s.last_graded, "
    "s.first_rated,"
    " r.tallies AS tallies FROM cards c LEFT JOIN card_states s ON s.card = c.id"
    " LEFT JOIN recent_days r ON r.card = c.id WHERE c.id = ?";
// The same by one of the card's names, with the card's number and key.
constexpr const char* kStateOfName =
    "SELECT n.card AS card, c.key AS key, s.stability, s.difficulty, s.last_day, s.due_day, s.reviews,"
    " s.lapses, s.last_graded, s.first_rated, NULL AS tallies"
    " FROM card_names n JOIN cards c ON c.id = n.card LEFT JOIN card_states s ON s.card = n.card"
    " WHERE n.name = ?";
// The join with `cards` must match while the other two may not: a known name gives its number and
// key even when no state or recent days are kept for it.
constexpr const char* kStateAndDaysOfName =
    "SELECT n.card AS card, c.key AS key, s.stability, s.difficulty, s.last_day, s.due_day, s.reviews,"
    " s.lapses, s.last_graded, s.first_rated, r.tallies AS tallies"
    " FROM card_names n JOIN cards c ON c.id = n.card LEFT JOIN card_states s ON s.card = n.card"
    " LEFT JOIN recent_days r ON r.card = n.card WHERE n.name = ?";
// The same for every name of the log, in the order of the names.
constexpr const char* kStateOfEveryName =
    "SELECT n.card AS card, c.key AS key, s.stability, s.difficulty, s.last_day, s.due_day, s.reviews,"
    " s.lapses, s.last_graded, s.first_rated, NULL AS tallies, n.name AS name"
    " FROM card_names n JOIN cards c ON c.id = n.card LEFT JOIN card_states s ON s.card = n.card"
    " ORDER BY n.name";
// knownCardsInOnePass() walks this result beside its own sorted names, so the ORDER BY is a
// condition of its being right and not a matter of looks.
constexpr const char* kStateAndDaysOfEveryName =
    "SELECT n.card AS card, c.key AS key, s.stability, s.difficulty, s.last_day, s.due_day, s.reviews,"
    " s.lapses, s.last_graded, s.first_rated, r.tallies AS tallies, n.name AS name"
    " FROM card_names n JOIN cards c ON c.id = n.card LEFT JOIN card_states s ON s.card = n.card"
    " LEFT JOIN recent_days r ON r.card = n.card ORDER BY n.name";
// A card's grades in the order they were written.
constexpr const char* kGradesOfCard =
    "SELECT uid, time, grade, rating, direction, mode, pack FROM reviews WHERE card = ? ORDER BY rowid";
// Every rated grade with its card, in the order given.
constexpr const char* kRatedGrades =
    "SELECT card, uid, time, grade, rating, direction, mode, pack FROM reviews WHERE rating IS NOT NULL"
    " ORDER BY rowid";

// The entries given on this machine after a number, with each grade's card: a grade taken back
// since has no row left (NULL uid).
constexpr const char* kOwnEntries =
    "SELECT o.number AS number, o.withdrawn AS withdrawn, r.uid AS uid, r.time AS time, r.grade AS grade,"
    " r.rating AS rating, r.direction AS direction, r.mode AS mode, r.pack AS pack, c.key AS key,"
    " (SELECT min(name) FROM card_names WHERE card = r.card) AS name"
    " FROM own_entries o LEFT JOIN reviews r ON r.rowid = o.review LEFT JOIN cards c ON c.id = r.card"
    " WHERE o.number > ? ORDER BY o.number LIMIT ?";

// The query's left joins leave the grade, key and name NULL when the entry has no grade row, so
// `withdrawn` and the uid are to be tested before the others are read.
struct OwnEntryColumns {
    int number, withdrawn, key, name;
    GradeColumns grade;
    explicit OwnEntryColumns(const Statement& query)
        : number(query.column("number")),
          withdrawn(query.column("withdrawn")),
          key(query.column("key")),
          name(query.column("name")),
          grade(query) {}
};

// A reader asking for this many cards or more, for each card of the log, reads every card of the
// log in one pass rather than looking for each: the pass costs about a quarter of the looks.
constexpr std::int64_t kPassOverLooks = 4;

// The columns of a state read by a card's name: the card's number and key, and the state.
struct NamedColumns {
    int card, key;
    StandingColumns state;
    explicit NamedColumns(const Statement& query)
        : card(query.column("card")), key(query.column("key")), state(query) {}
};

// The same, of every name in order.
struct EveryNameColumns {
    // Kept apart from NamedColumns because column() throws for a name the query lacks, and the
    // queries for a single name give no `name`.
    NamedColumns named;
    int name;
    explicit EveryNameColumns(const Statement& query) : named(query), name(query.column("name")) {}
};

// The grades of a single card are read with GradeColumns alone; this query runs over many cards
// and so needs the card's number as well.
struct RatedGradeColumns {
    int card;
    GradeColumns grade;
    explicit RatedGradeColumns(const Statement& query) : card(query.column("card")), grade(query) {}
};

}  // namespace

// Guards against rows whose numbers cannot come from scheduling. Days count from 1970-01-01, and a
// due day may lie up to 36500 days past the latest review day: 2932896 + 36500 = 2969396. A NaN
// fails the comparisons too, so it is also refused.
bool isSoundState(const CardState& state) {
    constexpr ReviewDay kLatestDay = 2932896;  // 9999-12-31
    return state.stability >= kMinStability && state.stability <= kMaxStability &&
           state.difficulty >= kMinDifficulty && state.difficulty <= kMaxDifficulty &&
           state.lastReview >= 0 && state.lastReview <= kLatestDay && state.due >= state.lastReview &&
           state.due <= kLatestDay + 36500 && state.reviews >= 0 && state.lapses >= 0;
}

// `since` chooses how much is read: without it the standing has no days, with it the days from
// that one on. A card with no row still goes through completedStanding(), since it may have grades
// that no kept state tells of.
CardStanding StandingReader::standingOf(std::int64_t card, std::optional<ReviewDay> since) const {
    if (!log_.keepsStatesOfItsScheduling()) return replayedStanding(card, since);
    const char* sql = since ? kStateAndDaysOfCard : kStateOfCard;
    const StandingColumns& columns = log_.columns<StandingColumns>(sql);
    Statement& state = log_.query(sql);
    CardStanding standing;
    std::optional<std::vector<DayTally>> recent;
    if (state.bind(1, card).step()) {
        standing = standingIn(state, columns);
        recent = recentDaysIn(state, columns, since);
    }
    // One row at most is wanted, so the statement is not stepped to its end; the reset ends its
    // read of the database.
    state.reset();
    return completedStanding(card, std::move(standing), since, std::move(recent));
}

// Kept under another scheduling, or by an older program: the grades are replayed here.
CardStanding StandingReader::replayedStanding(std::int64_t card, std::optional<ReviewDay> since) const {
    int unreadable = 0;
    // The namespace is written out because the member of the same name would hide the free
    // function. Without `since` the largest possible day is passed, which no real day reaches.
    CardStanding standing =
        corvalin::standingOf(gradesOf(card), log_.scheduling(),
                             since.value_or(std::numeric_limits<ReviewDay>::max()), &unreadable);
    log_.countUnreadable(unreadable);
    return standing;
}

// A kept state with the days from `since` on: those of the card's row of recent days when they
// tell them (`recent`), else those of the table of days. A state that cannot be is told again by
// the grades.
CardStanding StandingReader::completedStanding(std::int64_t card, CardStanding standing,
                                               std::optional<ReviewDay> since,
                                               std::optional<std::vector<DayTally>> recent) const {
    // Soundness comes first, as the check after it relies on a time from the same row. The row is
    // counted as unreadable once, and the replay adds to that count whatever grades it cannot
    // read.
    if (standing.state && !isSoundState(*standing.state)) {
        log_.countUnreadable();
        return replayedStanding(card, since);
    }
    // A state can be sound and still be wrong for the present moment; the replay then decides
    // afresh which grades count.
    if (keptStateIsOutOfTime(card, standing)) return replayedStanding(card, since);
    if (!since) return standing;
    // An empty list in `recent` is an answer, that no day since then has grades; nullopt alone
    // sends the read to review_days.
    standing.days = recent ? std::move(*recent) : daysFrom(card, *since);
    return standing;
}

// The days come oldest first, with `since` itself included, and a card without rows gives an empty
// list.
std::vector<DayTally> StandingReader::daysFrom(std::int64_t card, ReviewDay since) const {
    Statement& found = log_.query(
        "SELECT day, reviews, rated, retained FROM review_days WHERE card = ? AND day >= ? ORDER BY day");
    found.bind(1, card).bind(2, static_cast<std::int64_t>(since));
    std::vector<DayTally> days;
    while (found.step()) {
        days.push_back({static_cast<ReviewDay>(found.integer(0)), static_cast<int>(found.integer(1)),
                        static_cast<int>(found.integer(2)), static_cast<int>(found.integer(3))});
    }
    return days;
}

// The card of this name with its key and standing, in one look into the log where it can be: the
// most that a reader of many cards does for each.
std::optional<KnownCard> StandingReader::knownCardNamed(const std::string& name,
                                                        std::optional<ReviewDay> since) const {
    // The joined query would read states that cannot be used here, so the name is turned into a
    // number and standingOf() replays the grades.
    if (!log_.keepsStatesOfItsScheduling()) {
        const std::optional<std::int64_t> card = cardOfName(name);
        if (!card) return std::nullopt;
        return KnownCard{keyOf(*card), standingOf(*card, since)};
    }
    const char* sql = since ? kStateAndDaysOfName : kStateOfName;
    const NamedColumns& columns = log_.columns<NamedColumns>(sql);
    Statement& known = log_.query(sql);
    // Stays empty when the name is unknown. A known name whose card has no state gives a KnownCard
    // with its key, so nullopt does not mean "not graded yet".
    std::optional<KnownCard> found;
    if (known.bind(1, name).step()) {
        found = KnownCard{known.text(columns.key),
                          completedStanding(known.integer(columns.card), standingIn(known, columns.state),
                                            since, recentDaysIn(known, columns.state, since))};
    }
    known.reset();
    return found;
}

// The same in one pass over every name of the log, in their order, beside the names asked in
// theirs: the card of each name found goes into `found`, and `seen` says so.
void StandingReader::knownCardsInOnePass(std::span<const std::string> names, std::optional<ReviewDay> since,
                                         std::vector<KnownCard>& found, std::vector<bool>& seen) const {
    // Sorts positions rather than names, so that each result lands where its asker expects it. For
    // the names "b", "a", "b" the order is 1, 0, 2 (equal names may swap): the log's "a" fills
    // found[1], and its "b" fills found[0] and found[2].
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // SQLite orders the names byte by byte, as std::string does.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    const char* sql = since ? kStateAndDaysOfEveryName : kStateOfEveryName;
    const EveryNameColumns& columns = log_.columns<EveryNameColumns>(sql);
    Statement& every = log_.query(sql);
    auto next = order.begin();
    // Ends when either side runs out, so the names of the log past the last one asked are not
    // read. The view of the name lasts until the next step, which comes after both inner loops are
    // done with it.
    while (next != order.end() && every.step()) {
        const std::string_view name = every.textView(columns.name);
        while (next != order.end() && names[*next] < name) ++next;  // a name the log has not seen
        for (const auto first = next; next != order.end() && names[*next] == name; ++next) {
            // A name asked twice is worked out for its first place and copied to the others, which
            // saves a second replay and keeps an unreadable row from being counted twice.
            if (next == first) {
                found[*next] = KnownCard{every.text(columns.named.key),
                                         completedStanding(every.integer(columns.named.card),
                                                           standingIn(every, columns.named.state), since,
                                                           recentDaysIn(every, columns.named.state, since))};
            } else {
                found[*next] = found[*first];
            }
            seen[*next] = true;
        }
    }
    // The loop may have stopped with rows left, and the statement would hold its read open.
    every.reset();
}

std::vector<KnownCard> StandingReader::standings(std::span<const std::string> names,
                                                 std::optional<ReviewDay> since,
                                                 const CardNamer& namer) const {
    std::vector<KnownCard> found(names.size());
    std::vector<bool> seen(names.size());
    // The lookups below run as one read, so a grade written by another program meanwhile cannot
    // show in some standings and be missing from others.
    log_.inReadTransaction([&] {
        // The highest card number stands for the number of cards. With 1000 as the highest, 250
        // names give 250 * 4 = 1000 and take the single pass, while 249 give 996 and are looked up
        // one by one. States of another scheduling rule the pass out, as it reads kept states.
        const bool onePass =
            log_.keepsStatesOfItsScheduling() &&
            static_cast<std::int64_t>(names.size()) * kPassOverLooks >=
                log_.query("SELECT coalesce(max(id), 0) FROM cards").firstInteger().value_or(0);
        if (onePass) knownCardsInOnePass(names, since, found, seen);
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (!onePass) {
                if (std::optional<KnownCard> known = knownCardNamed(names[n], since)) {
                    found[n] = std::move(*known);
                    seen[n] = true;
                }
            }
            // What follows is for names the log does not hold. The card may still be there under
            // another name, so it is sought by the key its name stands for.
            if (seen[n]) continue;
            std::string key = namer.identityOf(names[n]).key;
            const std::optional<std::int64_t> card = cardOfKey(key);
            // The key is moved only after cardOfKey() has used it. A card found by neither name
            // nor key keeps its key and gets an empty standing, so each name asked has an answer
            // at its own position.
            found[n] = {std::move(key), card ? standingOf(*card, since) : CardStanding{}};
        }
    });
    return found;
}

// A kept state is out of time in two ways: it counts a grade later than latestInForce(), or the
// card has a grade that was held back and whose time has now come. The first shows in the standing
// itself; the second needs the set of cards below.
bool StandingReader::keptStateIsOutOfTime(std::int64_t card, const CardStanding& standing) const {
    const std::chrono::sys_seconds inForce = latestInForce();
    if (standing.lastGraded && *standing.lastGraded > inForce) return true;
    // Worked out for the first card that needs it and used again while it is set, so that many
    // cards cost one query. An empty set is stored too, and keeps the question from being asked
    // again.
    if (!comeDue_) {
        const std::optional<std::chrono::sys_seconds> from = LogMeta(log_).heldBackFrom();
        // With grades held back from 1000 and 1500 as the latest time in force, cards graded from
        // 1000 to 1500 are replayed. Held back from 2000, none has come due and the set is empty.
        comeDue_ = from && *from <= inForce ? cardsGradedBetween(*from, inForce) : std::set<std::int64_t>{};
    }
    return comeDue_->contains(card);
}

// Looks at kept states alone, and a grade at exactly `time` does not count as after it. Cards
// without a kept state are not found here.
std::set<std::int64_t> StandingReader::cardsLastGradedAfter(std::chrono::sys_seconds time) const {
    Statement& found = log_.query("SELECT card FROM card_states WHERE last_graded > ?");
    found.bind(1, static_cast<std::int64_t>(time.time_since_epoch().count()));
    std::set<std::int64_t> cards;
    while (found.step()) cards.insert(found.integer(0));
    return cards;
}

// Both ends are included. It looks at the grades rather than the kept states, so a card is found
// by any grade in the span and not just by its latest one.
std::set<std::int64_t> StandingReader::cardsGradedBetween(std::chrono::sys_seconds from,
                                                          std::chrono::sys_seconds until) const {
    Statement& found = log_.query("SELECT DISTINCT card FROM reviews WHERE time BETWEEN ? AND ?");
    found.bind(1, static_cast<std::int64_t>(from.time_since_epoch().count()))
        .bind(2, static_cast<std::int64_t>(until.time_since_epoch().count()));
    std::set<std::int64_t> cards;
    while (found.step()) cards.insert(found.integer(0));
    return cards;
}

std::optional<std::chrono::sys_seconds> StandingReader::earliestGradeAfter(
    std::chrono::sys_seconds time) const {
    // Ordering with LIMIT 1 gives no row when there is no later grade, and so nullopt. min(time)
    // would give a row with NULL, which firstInteger() would read as 0, the start of 1970.
    const std::optional<std::int64_t> earliest =
        log_.query("SELECT time FROM reviews WHERE time > ? ORDER BY time LIMIT 1")
            .bind(1, static_cast<std::int64_t>(time.time_since_epoch().count()))
            .firstInteger();
    if (!earliest) return std::nullopt;
    return std::chrono::sys_seconds(std::chrono::seconds(*earliest));
}

// Days of the whole log, whichever card they belong to, each once and newest first; `since` is
// included.
std::vector<ReviewDay> StandingReader::daysWithGrades(ReviewDay since) const {
    std::vector<ReviewDay> days;
    Statement& found = log_.query("SELECT DISTINCT day FROM review_days WHERE day >= ? ORDER BY day DESC");
    found.bind(1, static_cast<std::int64_t>(since));
    while (found.step()) days.push_back(static_cast<ReviewDay>(found.integer(0)));
    return days;
}

// Gives the grades in the order they were written, which need not be that of their times. Their
// card is left blank for the caller to fill in, and rows are not checked for soundness here.
std::vector<Review> StandingReader::gradesOf(std::int64_t card) const {
    const GradeColumns& columns = log_.columns<GradeColumns>(kGradesOfCard);
    Statement& grades = log_.query(kGradesOfCard);
    grades.bind(1, card);
    std::vector<Review> found;
    while (grades.step()) found.push_back(reviewFrom(grades, columns, {}));
    return found;
}

std::vector<CardHistory> StandingReader::histories(std::span<const CardIdentity> cards) const {
    std::vector<CardHistory> found;
    for (const CardIdentity& card : cards) {
        // The card's name is tried before its key, and a card the log does not know is passed
        // over.
        const std::optional<std::int64_t> id = cardId(card.name, card.key);
        if (!id) continue;
        CardHistory history{card, gradesOf(*id)};
        for (Review& grade : history.grades) grade.card = card;
        // Cards without grades are left out as well, so the result may be shorter than `cards`:
        // match the two by the identity in each history, not by position.
        if (!history.grades.empty()) found.push_back(std::move(history));
    }
    return found;
}

// The visitor returns false to stop early. Grades that are not sound are counted and skipped
// before it sees them, and the card's number comes separately because the Review carries a blank
// identity.
void StandingReader::forEachRatedGrade(
    const std::function<bool(std::int64_t card, const Review& grade)>& visit) const {
    const RatedGradeColumns& columns = log_.columns<RatedGradeColumns>(kRatedGrades);
    Statement& grades = log_.query(kRatedGrades);
    while (grades.step()) {
        const Review grade = reviewFrom(grades, columns.grade, {});
        if (!isSoundReview(grade)) {
            log_.countUnreadable();
            continue;
        }
        if (!visit(grades.integer(columns.card), grade)) break;
    }
    // A visitor that stops early leaves rows unread, so the statement is reset here.
    grades.reset();
}

// A card with several names is told by the one that sorts first, which gives the same choice at
// each call while its names stay the same.
std::map<std::int64_t, std::string> StandingReader::cardNames() const {
    Statement& all = log_.query("SELECT card, min(name) FROM card_names GROUP BY card");
    std::map<std::int64_t, std::string> names;
    while (all.step()) names.emplace(all.integer(0), all.text(1));
    return names;
}

std::set<std::int64_t> StandingReader::cardsNamed(std::span<const std::string> names,
                                                  const CardNamer& namer) const {
    std::set<std::int64_t> found;
    for (const std::string& name : names) {
        std::optional<std::int64_t> card = cardOfName(name);
        // The namer is asked only for names the log does not hold. Names that lead to no card are
        // dropped, and two names of one card give one number, so the set may be smaller than the
        // list.
        if (!card) card = cardOfKey(namer.identityOf(name).key);
        if (card) found.insert(*card);
    }
    return found;
}

OwnEntries StandingReader::ownEntriesAfter(std::int64_t after, int limit) const {
    // `through` starts at `after`, so a caller who goes on from it keeps its place when nothing
    // new is found.
    OwnEntries found{{}, after};
    log_.inReadTransaction([&] {
        const OwnEntryColumns& columns = log_.columns<OwnEntryColumns>(kOwnEntries);
        Statement& entries = log_.query(kOwnEntries);
        entries.bind(1, after).bind(2, static_cast<std::int64_t>(limit));
        while (entries.step()) {
            // Moved on for each row, even one that adds no entry. After 10 with a limit of 3, say
            // 11 is a grade, 12 was taken back and 13 is a withdrawal: two entries come back and
            // `through` is 13. The limit counts rows, so a short or even empty list does not mean
            // the end; an unmoved `through` does.
            found.through = entries.integer(columns.number);
            if (!entries.isNull(columns.withdrawn)) {
                found.entries.emplace_back(Withdrawal{entries.text(columns.withdrawn)});
            } else if (!entries.isNull(columns.grade.uid)) {  // else taken back since
                const CardIdentity card{entries.text(columns.name), entries.text(columns.key)};
                found.entries.emplace_back(reviewFrom(entries, columns.grade, card));
            }
        }
    });
    return found;
}

std::int64_t StandingReader::lastOwnEntry() const {
    // max() over no rows is NULL, which coalesce turns into 0.
    return log_.query("SELECT coalesce(max(number), 0) FROM own_entries").firstInteger().value_or(0);
}

bool StandingReader::knowsUid(const std::string& uid) const {
    // A uid that was withdrawn counts as known, though its grade may have no row. Both halves use
    // ?1, so a single bind serves them.
    return log_.query("SELECT 1 FROM reviews WHERE uid = ?1 UNION ALL SELECT 1 FROM withdrawn WHERE uid = ?1")
        .bind(1, uid)
        .firstInteger()
        .has_value();
}

bool StandingReader::holdsNoGrades() const {
    // Withdrawals count too: a log whose grades were all taken back does not pass for an empty
    // one. The LIMIT holds for the two halves together.
    return !log_.query("SELECT 1 FROM reviews UNION ALL SELECT 1 FROM withdrawn LIMIT 1").firstInteger();
}

std::vector<MachineGrades> StandingReader::machines(const std::string& here) const {
    std::map<std::string, MachineGrades, std::less<>> found;
    Statement& each = log_.query("SELECT name, grades, latest FROM machines");
    while (each.step()) {
        // The grades of the first logs had no uid: they were given here.
        std::string name = each.text(0).empty() ? here : each.text(0);
        // An existing entry is left as it is by try_emplace, so rows that come to the same name
        // add up: 5 grades without a machine's name and 7 under `here` make 12, with the later of
        // the two times.
        MachineGrades& machine = found.try_emplace(name, MachineGrades{name, 0, {}}).first->second;
        machine.grades += static_cast<int>(each.integer(1));
        machine.latest = std::max(machine.latest, sys_seconds(std::chrono::seconds(each.integer(2))));
    }
    std::vector<MachineGrades> listed;
    listed.reserve(found.size());
    // The map has put the machines in order of their names, and those whose count comes to 0 are
    // left out.
    for (auto& [name, machine] : found) {
        if (machine.grades > 0) listed.push_back(std::move(machine));
    }
    return listed;
}

std::optional<std::int64_t> StandingReader::cardOfName(const std::string& name) const {
    return log_.query("SELECT card FROM card_names WHERE name = ?").bind(1, name).firstInteger();
}

std::optional<std::int64_t> StandingReader::cardOfKey(const std::string& key) const {
    return log_.query("SELECT id FROM cards WHERE key = ?").bind(1, key).firstInteger();
}

std::optional<std::int64_t> StandingReader::cardId(const std::string& name, const std::string& key) const {
    // The name wins over the key: when the two lead to different cards, the one that bears the
    // name is given.
    if (const auto named = cardOfName(name)) return named;
    return cardOfKey(key);
}

std::string StandingReader::keyOf(std::int64_t card) const {
    // An unknown number gives an empty key rather than a Failure.
    return log_.query("SELECT key FROM cards WHERE id = ?").bind(1, card).firstText().value_or("");
}

}  // namespace corvalin
