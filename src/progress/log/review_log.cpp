#include "progress/log/review_log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <map>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

#include "progress/log/recent_days.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using std::chrono::sys_seconds;

// "CRVL": the application id that marks a database as a corvalin progress log.
constexpr std::int64_t kApplicationId = 0x4352564C;

// Migration n takes a database from version n to n + 1; a new database starts at 0. A change
// to the schema is a new entry at the end, never an edit of one that has shipped.
constexpr std::array<const char*, 4> kMigrations = {
    "CREATE TABLE cards (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE);"
    "CREATE TABLE reviews ("
    " time INTEGER NOT NULL,"
    " card INTEGER NOT NULL REFERENCES cards (id),"
    " pack TEXT NOT NULL,"
    " grade INTEGER NOT NULL,"
    " rating INTEGER,"
    " direction INTEGER NOT NULL,"
    " mode TEXT NOT NULL);"
    "CREATE INDEX reviews_by_card ON reviews (card, time, grade, rating);",

    // Cards known by what they are, with every name they were seen by; each card's schedule and
    // the tally of each of its days kept as its grades are written; grades with an id that is
    // unique on every machine.
    "CREATE TABLE card_names (name TEXT PRIMARY KEY, card INTEGER NOT NULL REFERENCES cards (id)) WITHOUT "
    "ROWID;"
    "INSERT INTO card_names (name, card) SELECT key, id FROM cards;"
    "UPDATE cards SET key = 'text:' || key;"
    "CREATE TABLE card_states ("
    " card INTEGER PRIMARY KEY REFERENCES cards (id),"
    " stability REAL NOT NULL,"
    " difficulty REAL NOT NULL,"
    " last_day INTEGER NOT NULL,"
    " due_day INTEGER NOT NULL,"
    " reviews INTEGER NOT NULL,"
    " lapses INTEGER NOT NULL,"
    " last_graded INTEGER);"
    "CREATE TABLE review_days ("
    " card INTEGER NOT NULL REFERENCES cards (id),"
    " day INTEGER NOT NULL,"
    " reviews INTEGER NOT NULL,"
    " rated INTEGER NOT NULL,"
    " retained INTEGER NOT NULL,"
    " PRIMARY KEY (card, day)) WITHOUT ROWID;"
    "ALTER TABLE reviews ADD COLUMN uid TEXT;"
    "CREATE UNIQUE INDEX reviews_by_uid ON reviews (uid);"
    "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;",

    // What a machine shares through a sync folder: the entries given on it (a grade, by its row,
    // or the uid of a grade taken back), numbered in the order given, for its journal, the grades
    // so far among them; and the uids of the grades taken back, so that no journal read again
    // brings one back.
    "CREATE TABLE own_entries (number INTEGER PRIMARY KEY AUTOINCREMENT, review INTEGER, withdrawn TEXT);"
    "INSERT INTO own_entries (review) SELECT rowid FROM reviews ORDER BY rowid;"
    "CREATE TABLE withdrawn (uid TEXT PRIMARY KEY) WITHOUT ROWID;"
    "CREATE INDEX card_names_by_card ON card_names (card, name);",

    // The tallies of each card's recent days in one row (recent_days.h), filled by the program
    // that brings the log up to date.
    "CREATE TABLE recent_days (card INTEGER PRIMARY KEY REFERENCES cards (id), tallies BLOB NOT NULL);",
};

// The first schema that keeps each card's recent days.
constexpr int kRecentDaysVersion = 4;

constexpr const char* kScheduleMeta = "schedule";
constexpr const char* kDeviceMeta = "device";
constexpr const char* kWeightsMeta = "weights";
constexpr const char* kFitMeta = "weights fitted";

// A card's grades in the order they were written, as reviewFrom() reads them.
constexpr const char* kGradesOfCard =
    "SELECT uid, time, grade, rating, direction, mode, pack FROM reviews WHERE card = ? ORDER BY rowid";
constexpr const char* kGradesOfOldCard =
    "SELECT NULL, time, grade, rating, direction, mode, pack FROM reviews WHERE card = ? ORDER BY rowid";
// Every rated grade with its card first, in the order given.
constexpr const char* kRatedGrades =
    "SELECT card, uid, time, grade, rating, direction, mode, pack FROM reviews WHERE rating IS NOT NULL"
    " ORDER BY rowid";
constexpr const char* kRatedOldGrades =
    "SELECT card, NULL, time, grade, rating, direction, mode, pack FROM reviews WHERE rating IS NOT NULL"
    " ORDER BY rowid";

// Switching a new database to write-ahead logging needs it to itself, and SQLite answers
// "locked" at once, without its busy timeout, while another program is opening it too: so
// this waits as the timeout would.
void useWriteAheadLog(const SqliteDatabase& database) {
    constexpr auto kRetry = std::chrono::milliseconds(5);
    constexpr auto kLongest = std::chrono::seconds(5);
    for (auto waited = std::chrono::milliseconds(0);; waited += kRetry) {
        try {
            database.execute("PRAGMA journal_mode = WAL", "opening");
            return;
        } catch (const Failure& failure) {
            if (failure.kind() != FailureKind::Busy || waited >= kLongest) throw;
        }
        std::this_thread::sleep_for(kRetry);
    }
}

// Whether the database is a log of this program's, or empty: the first logs carried no mark
// and are known by their schema. Gives its schema version. Read in one query, so that a log
// another program is making at this moment is seen either before or after it was made.
int versionOfOurs(const SqliteDatabase& database) {
    Statement query(
        database,
        "SELECT (SELECT application_id FROM pragma_application_id),"
        " (SELECT user_version FROM pragma_user_version),"
        " (SELECT count(*) FROM sqlite_master),"
        " (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('cards', 'reviews'))");
    if (!query.step()) database.fail("reading");
    const std::int64_t id = query.integer(0);
    const auto version = static_cast<int>(query.integer(1));
    const bool empty = query.integer(2) == 0;
    const bool firstSchema = query.integer(3) == 2;
    if (id == kApplicationId || (id == 0 && empty && version == 0) ||
        (id == 0 && version == 1 && firstSchema)) {
        return version;
    }
    throw Failure::saying(
        FailureKind::NotUnderstood,
        database.path() + " is not a corvalin progress log: set CORVALIN_PROGRESS to another file");
}

Review reviewFrom(const Statement& row, int first, const CardIdentity& card, bool hasUid) {
    Review review;
    if (hasUid) review.uid = row.text(first);
    review.card = card;
    review.time = sys_seconds(std::chrono::seconds(row.integer(first + 1)));
    review.grade = static_cast<Grade>(row.integer(first + 2));
    if (!row.isNull(first + 3)) review.rating = static_cast<Rating>(row.integer(first + 3));
    review.direction = static_cast<DrillDirection>(row.integer(first + 4));
    // A mode the program does not know is no reason to leave the grade out.
    review.mode = modeNamed(row.text(first + 5)).value_or(ReviewMode::Drill);
    review.pack = row.text(first + 6);
    return review;
}

// Whether a kept state can be a card's: a stability and difficulty within FSRS's bounds, days
// within the calendar's reach.
bool isSoundState(const CardState& state) {
    constexpr ReviewDay kLatestDay = 2932896;  // 9999-12-31
    return state.stability >= kMinStability && state.stability <= kMaxStability &&
           state.difficulty >= kMinDifficulty && state.difficulty <= kMaxDifficulty &&
           state.lastReview >= 0 && state.lastReview <= kLatestDay && state.due >= state.lastReview &&
           state.due <= kLatestDay + 36500 && state.reviews >= 0 && state.lapses >= 0;
}

}  // namespace

int ReviewLog::schemaVersion() { return static_cast<int>(kMigrations.size()); }

Statement& ReviewLog::query(const char* sql) const {
    std::unique_ptr<Statement>& prepared = prepared_[sql];
    if (!prepared) prepared = std::make_unique<Statement>(database_, sql);
    return prepared->reset();
}

ReviewLog::ReviewLog(const fs::path& path, const Scheduling& scheduling, Access access,
                     const VerseNamer& namer)
    : database_([&] {
          std::error_code error;
          const auto status = fs::status(path, error);
          if (access == Access::ReadWrite && path.has_parent_path() && !fs::exists(status)) {
              fs::create_directories(path.parent_path(), error);
              if (error) {
                  throw Failure(kindOfSystemError(error.value()), "cannot make", path.parent_path().string(),
                                error.message(), error.value());
              }
          }
          // A FIFO or a device there would hold the drill on its first read.
          if (fs::exists(status) && status.type() != fs::file_type::regular) {
              throw Failure::saying(FailureKind::NotAPack, path.string() + " is not a file");
          }
          return SqliteDatabase(path, access);
      }()),
      scheduling_(scheduling) {
    version_ = versionOfOurs(database_);
    if (version_ > schemaVersion()) {
        throw Failure::saying(
            FailureKind::NotUnderstood,
            database_.path() + " was made by a newer corvalin (schema " + std::to_string(version_) + ")");
    }
    if (access == Access::ReadOnly) {
        // A reader looks each page up once, or passes over the tables once: a small cache serves
        // it, and the memory of the pages read is not kept.
        database_.execute("PRAGMA cache_size = -256", "opening");
        // The schedules kept since schema 2 are those a writer keeps now.
        current_ = version_ >= 2 && schedulesAreCurrent();
        return;
    }
    useWriteAheadLog(database_);
    // A grade committed is on the disk before the next is written, whatever stops the machine.
    database_.execute("PRAGMA synchronous = FULL", "opening");
    // Brought up to date in one transaction, so that two programs that open an old log at
    // once never both migrate it.
    database_.inTransaction("updating the schema of", [&] {
        const int version =
            static_cast<int>(database_.integer("PRAGMA user_version", "reading the schema of"));
        for (int step = version; step < schemaVersion(); ++step) {
            database_.execute(kMigrations[static_cast<std::size_t>(step)], "updating the schema of");
        }
        if (version < schemaVersion()) {
            database_.execute("PRAGMA application_id = " + std::to_string(kApplicationId),
                              "updating the schema of");
            database_.execute("PRAGMA user_version = " + std::to_string(schemaVersion()),
                              "updating the schema of");
        }
        // The first logs knew a card only by its text.
        if (version == 1) giveVersesToOldCards(namer);
        version_ = schemaVersion();
        if (!schedulesAreCurrent()) {
            scheduleAllAfresh();
        } else if (version < kRecentDaysVersion) {
            keepRecentDaysOfAll();
        }
    });
    current_ = true;
}

ReviewLog::ReviewLog(ReviewLog&& other) noexcept
    : database_(std::move(other.database_)),
      scheduling_(std::move(other.scheduling_)),
      version_(other.version_),
      current_(other.current_),
      unreadable_(other.unreadable_) {
    other.prepared_.clear();
}

bool ReviewLog::schedulesAreCurrent() const { return metaValue(kScheduleMeta) == scheduling_.fingerprint(); }

void ReviewLog::giveVersesToOldCards(const VerseNamer& namer) {
    if (!namer) return;
    std::map<std::int64_t, std::string> names;
    Statement& all = query("SELECT card, name FROM card_names");
    while (all.step()) names[all.integer(0)] = all.text(1);
    Statement& keyed = query("SELECT id FROM cards WHERE key = ?");
    Statement& rekey = query("UPDATE cards SET key = ? WHERE id = ?");
    Statement& moveReviews = query("UPDATE reviews SET card = ? WHERE card = ?");
    Statement& moveNames = query("UPDATE card_names SET card = ? WHERE card = ?");
    Statement& remove = query("DELETE FROM cards WHERE id = ?");
    for (const auto& [card, name] : names) {
        const CardIdentity identity = identityOfName(name, namer);
        keyed.reset().bind(1, identity.key);
        if (!keyed.step()) {
            rekey.reset().bind(1, identity.key).bind(2, card).run();
            continue;
        }
        // Two texts of the same verses: one card, with the grades of both.
        const std::int64_t same = keyed.integer(0);
        if (same == card) continue;
        moveReviews.reset().bind(1, same).bind(2, card).run();
        moveNames.reset().bind(1, same).bind(2, card).run();
        remove.reset().bind(1, card).run();
    }
}

std::vector<std::int64_t> ReviewLog::allCards() const {
    std::vector<std::int64_t> cards;
    Statement& all = query("SELECT id FROM cards");
    while (all.step()) cards.push_back(all.integer(0));
    return cards;
}

void ReviewLog::scheduleAllAfresh() {
    database_.execute("DELETE FROM card_states; DELETE FROM review_days", "scheduling");
    for (const std::int64_t card : allCards()) scheduleCardAfresh(card);
    keepMetaValue(kScheduleMeta, scheduling_.fingerprint());
}

void ReviewLog::keepRecentDaysOfAll() {
    for (const std::int64_t card : allCards()) {
        const std::optional<std::int64_t> last =
            query("SELECT day FROM review_days WHERE card = ? ORDER BY day DESC LIMIT 1")
                .bind(1, card)
                .firstInteger();
        const std::vector<DayTally> days =
            last ? daysFrom(card, static_cast<ReviewDay>(*last) - (kRecentDays - 1))
                 : std::vector<DayTally>{};
        keepRecentDays(card, days);
    }
}

void ReviewLog::keepRecentDays(std::int64_t card, std::span<const DayTally> days) {
    query("INSERT OR REPLACE INTO recent_days (card, tallies) VALUES (?, ?)")
        .bind(1, card)
        .bind(2, recentDaysBytes(days))
        .run();
}

std::vector<DayTally> ReviewLog::daysFrom(std::int64_t card, ReviewDay since) const {
    Statement& found = query(
        "SELECT day, reviews, rated, retained FROM review_days WHERE card = ? AND day >= ? ORDER BY day");
    found.bind(1, card).bind(2, static_cast<std::int64_t>(since));
    std::vector<DayTally> days;
    while (found.step()) {
        days.push_back({static_cast<ReviewDay>(found.integer(0)), static_cast<int>(found.integer(1)),
                        static_cast<int>(found.integer(2)), static_cast<int>(found.integer(3))});
    }
    return days;
}

void ReviewLog::scheduleCardAfresh(std::int64_t card) {
    const std::vector<Review> grades = gradesOf(card);
    writeStanding(card, standingOf(grades, scheduling_, 0, &unreadable_), std::nullopt);
}

std::vector<Review> ReviewLog::gradesOf(std::int64_t card) const {
    // The first logs had no uids.
    const bool hasUid = version_ >= 2;
    Statement& grades = query(hasUid ? kGradesOfCard : kGradesOfOldCard);
    grades.bind(1, card);
    std::vector<Review> found;
    while (grades.step()) found.push_back(reviewFrom(grades, 0, {}, hasUid));
    return found;
}

void ReviewLog::writeStanding(std::int64_t card, const CardStanding& standing,
                              std::optional<ReviewDay> changedDay) {
    if (standing.state) {
        const CardState& state = *standing.state;
        Statement& write = query(
            "INSERT OR REPLACE INTO card_states (card, stability, difficulty, last_day, due_day, reviews,"
            " lapses, last_graded) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        write.bind(1, card).bind(2, state.stability).bind(3, state.difficulty);
        write.bind(4, static_cast<std::int64_t>(state.lastReview))
            .bind(5, static_cast<std::int64_t>(state.due));
        write.bind(6, static_cast<std::int64_t>(state.reviews))
            .bind(7, static_cast<std::int64_t>(state.lapses));
        if (standing.lastGraded)
            write.bind(8, static_cast<std::int64_t>(standing.lastGraded->time_since_epoch().count()));
        write.run();
    } else {
        Statement& remove = query("DELETE FROM card_states WHERE card = ?");
        remove.bind(1, card).run();
    }
    if (!changedDay) {
        Statement& clear = query("DELETE FROM review_days WHERE card = ?");
        clear.bind(1, card).run();
    }
    Statement& tally = query(
        "INSERT OR REPLACE INTO review_days (card, day, reviews, rated, retained) VALUES (?, ?, ?, ?, ?)");
    for (const DayTally& day : standing.days) {
        if (changedDay && day.day != *changedDay) continue;
        tally.reset().bind(1, card).bind(2, static_cast<std::int64_t>(day.day));
        tally.bind(3, static_cast<std::int64_t>(day.reviews)).bind(4, static_cast<std::int64_t>(day.rated));
        tally.bind(5, static_cast<std::int64_t>(day.retained)).run();
    }
    keepRecentDays(card, standing.days);
}

std::optional<std::int64_t> ReviewLog::cardOfName(const std::string& name) const {
    // The first logs knew a card by its name alone.
    return query(version_ < 2 ? "SELECT id FROM cards WHERE key = ?"
                              : "SELECT card FROM card_names WHERE name = ?")
        .bind(1, name)
        .firstInteger();
}

std::optional<std::int64_t> ReviewLog::cardOfKey(const std::string& key) const {
    if (version_ < 2) return std::nullopt;
    return query("SELECT id FROM cards WHERE key = ?").bind(1, key).firstInteger();
}

std::optional<std::int64_t> ReviewLog::cardId(const std::string& name, const std::string& key) const {
    if (const auto named = cardOfName(name)) return named;
    return cardOfKey(key);
}

std::string ReviewLog::keyOf(std::int64_t card) const {
    return query("SELECT key FROM cards WHERE id = ?").bind(1, card).firstText().value_or("");
}

std::int64_t ReviewLog::cardIdMaking(const CardIdentity& card) {
    std::optional<std::int64_t> id = cardOfName(card.name);
    if (id && card.key.starts_with(kVersesKeyPrefix) && !keyOf(*id).starts_with(kVersesKeyPrefix) &&
        !cardOfKey(card.key)) {
        // A card known by its text until now is known by its verses from now on.
        Statement& rekey = query("UPDATE cards SET key = ? WHERE id = ?");
        rekey.bind(1, card.key).bind(2, *id).run();
    }
    if (!id) id = cardOfKey(card.key);
    if (!id) {
        Statement& make = query("INSERT INTO cards (key) VALUES (?)");
        make.bind(1, card.key).run();
        id = cardOfKey(card.key);
    }
    Statement& name = query("INSERT OR IGNORE INTO card_names (name, card) VALUES (?, ?)");
    name.bind(1, card.name).bind(2, *id).run();
    return *id;
}

void ReviewLog::add(const Review& review) {
    database_.inTransaction("writing to", [&] {
        scheduleAfreshWhenOutdated();
        write(review);
    });
}

void ReviewLog::addAll(std::span<const Review> reviews) {
    database_.inTransaction("writing to", [&] {
        scheduleAfreshWhenOutdated();
        for (const Review& review : reviews) write(review);
    });
}

void ReviewLog::scheduleAfreshWhenOutdated() {
    // Another program may have scheduled the log afresh since it was opened, under other settings
    // or weights fitted meanwhile: every kept state is of one Scheduling.
    if (!schedulesAreCurrent()) scheduleAllAfresh();
}

void ReviewLog::addName(const std::string& from, const std::string& to) {
    database_.inTransaction("writing to", [&] {
        if (const std::optional<std::int64_t> card = cardOfName(from)) {
            query("INSERT OR IGNORE INTO card_names (name, card) VALUES (?, ?)")
                .bind(1, to)
                .bind(2, *card)
                .run();
        }
    });
}

bool ReviewLog::insert(const Review& review, std::int64_t card) {
    Statement& insert = query(
        "INSERT OR IGNORE INTO reviews (uid, time, card, pack, grade, rating, direction, mode)"
        " SELECT ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM withdrawn WHERE uid = ?1)");
    if (review.uid.empty()) {
        insert.bindNull(1);
    } else {
        insert.bind(1, review.uid);
    }
    insert.bind(2, static_cast<std::int64_t>(review.time.time_since_epoch().count())).bind(3, card);
    insert.bind(4, review.pack).bind(5, static_cast<std::int64_t>(review.grade));
    if (review.rating) {
        insert.bind(6, static_cast<std::int64_t>(*review.rating));
    } else {
        insert.bindNull(6);
    }
    insert.bind(7, static_cast<std::int64_t>(review.direction)).bind(8, std::string(modeName(review.mode)));
    return insert.run() == 1;
}

void ReviewLog::write(const Review& review) {
    const std::int64_t card = cardIdMaking(review.card);
    // Written before (by this machine before a kill, or taken in from another), or taken back.
    if (!insert(review, card)) return;
    query("INSERT INTO own_entries (review) VALUES (last_insert_rowid())").run();
    // The card's standing with its recent days up to the grade's, moved on by the grade; a grade
    // that does not come last in time (another machine's came later) has the card's grades
    // replayed.
    const ReviewDay day = scheduling_.calendar.dayOf(review.time);
    CardStanding standing = keptStanding(card, day - (kRecentDays - 1));
    if (standing.lastGraded && *standing.lastGraded >= review.time) {
        scheduleCardAfresh(card);
        return;
    }
    addGrade(standing, review, scheduling_);
    writeStanding(card, standing, day);
}

std::optional<std::int64_t> ReviewLog::remove(const std::string& uid) {
    query("INSERT OR IGNORE INTO withdrawn (uid) VALUES (?)").bind(1, uid).run();
    const std::optional<std::int64_t> card =
        query("SELECT card FROM reviews WHERE uid = ?").bind(1, uid).firstInteger();
    if (card) query("DELETE FROM reviews WHERE uid = ?").bind(1, uid).run();
    return card;
}

bool ReviewLog::withdraw(const std::string& uid) {
    bool found = false;
    database_.inTransaction("writing to", [&] {
        const std::optional<std::int64_t> card = remove(uid);
        if (!card) return;
        query("INSERT INTO own_entries (withdrawn) VALUES (?)").bind(1, uid).run();
        scheduleAfreshWhenOutdated();
        scheduleCardAfresh(*card);
        found = true;
    });
    return found;
}

int ReviewLog::takeIn(std::span<const LogEntry> entries, CardIds& changed) {
    int taken = 0;
    database_.inTransaction("writing to", [&] {
        scheduleAfreshWhenOutdated();
        std::map<std::string, std::int64_t, std::less<>> cards;  // by name: each looked up once
        for (const LogEntry& entry : entries) {
            if (const auto* withdrawal = std::get_if<Withdrawal>(&entry)) {
                if (const std::optional<std::int64_t> card = remove(withdrawal->uid)) {
                    changed.insert(*card);
                    ++taken;
                }
                continue;
            }
            const Review& review = std::get<Review>(entry);
            auto [known, unseen] = cards.try_emplace(review.card.name);
            if (unseen) known->second = cardIdMaking(review.card);
            if (insert(review, known->second)) {
                changed.insert(known->second);
                ++taken;
            }
        }
    });
    return taken;
}

void ReviewLog::scheduleAfresh(const CardIds& cards) {
    database_.inTransaction("scheduling", [&] {
        for (const std::int64_t card : cards) scheduleCardAfresh(card);
    });
}

OwnEntries ReviewLog::ownEntriesAfter(std::int64_t after, int limit, const std::string& machine) {
    OwnEntries found{{}, after};
    database_.inTransaction("writing to", [&] {
        query("UPDATE reviews SET uid = ? || ':' || rowid WHERE uid IS NULL").bind(1, machine).run();
        Statement& entries = query(
            "SELECT o.number, o.withdrawn, r.uid, r.time, r.grade, r.rating, r.direction, r.mode, r.pack,"
            " c.key, (SELECT min(name) FROM card_names WHERE card = r.card)"
            " FROM own_entries o LEFT JOIN reviews r ON r.rowid = o.review LEFT JOIN cards c ON c.id = r.card"
            " WHERE o.number > ? ORDER BY o.number LIMIT ?");
        entries.bind(1, after).bind(2, static_cast<std::int64_t>(limit));
        while (entries.step()) {
            found.through = entries.integer(0);
            if (!entries.isNull(1)) {
                found.entries.emplace_back(Withdrawal{entries.text(1)});
            } else if (!entries.isNull(2)) {  // else taken back since
                found.entries.emplace_back(reviewFrom(entries, 2, {entries.text(10), entries.text(9)}, true));
            }
        }
    });
    return found;
}

std::optional<std::int64_t> ReviewLog::lastOwnEntry() const {
    if (version_ < 3) return std::nullopt;  // entries numbered since schema 3
    return query("SELECT coalesce(max(number), 0) FROM own_entries").firstInteger();
}

std::vector<MachineGrades> ReviewLog::machines(const std::string& here) const {
    std::map<std::string, MachineGrades, std::less<>> found;
    if (version_ >= 2) {
        // Counted here: SQLite would sort every grade to group them, and cut every uid.
        Statement& grades = query("SELECT uid, time FROM reviews");
        while (grades.step()) {
            const std::string uid = grades.text(0);
            const std::string_view name = grades.isNull(0) ? std::string_view(here) : machineOfUid(uid);
            auto known = found.find(name);
            if (known == found.end())
                known = found.emplace(std::string(name), MachineGrades{std::string(name), 0, {}}).first;
            ++known->second.grades;
            known->second.latest =
                std::max(known->second.latest, sys_seconds(std::chrono::seconds(grades.integer(1))));
        }
    }
    std::vector<MachineGrades> listed;
    listed.reserve(found.size());
    for (auto& [name, machine] : found) listed.push_back(std::move(machine));
    return listed;
}

std::optional<std::string> ReviewLog::metaValue(const std::string& name) const {
    if (version_ < 2) return std::nullopt;
    return query("SELECT value FROM meta WHERE name = ?").bind(1, name).firstText();
}

void ReviewLog::keepMetaValue(const std::string& name, const std::string& value) {
    query("INSERT OR REPLACE INTO meta (name, value) VALUES (?, ?)").bind(1, name).bind(2, value).run();
}

namespace {

// The state kept in the columns of a row from `first` on (stability, difficulty, last_day, due_day,
// reviews, lapses, last_graded of card_states); none when they are empty, as for a card never graded.
CardStanding standingIn(const Statement& row, int first) {
    CardStanding standing;
    if (row.isNull(first)) return standing;
    standing.state = CardState{row.real(first),
                               row.real(first + 1),
                               static_cast<ReviewDay>(row.integer(first + 2)),
                               static_cast<ReviewDay>(row.integer(first + 3)),
                               static_cast<int>(row.integer(first + 4)),
                               static_cast<int>(row.integer(first + 5))};
    if (!row.isNull(first + 6))
        standing.lastGraded = sys_seconds(std::chrono::seconds(row.integer(first + 6)));
    return standing;
}

// The days from `since` on kept in this column, when it holds them all: nothing without `since`
// or when it is NULL.
std::optional<std::vector<DayTally>> recentDaysIn(const Statement& row, int column,
                                                  std::optional<ReviewDay> since) {
    if (!since || row.isNull(column)) return std::nullopt;
    return recentDaysFrom(row.bytes(column), *since);
}

// What a card's standing is read from: its kept state (standingIn), then its recent days, NULL
// where they are not read. By the log's number for the card, or by one of its names with the
// card's number and key first (knownCardIn); and by every name in order, each name last.
#define CORVALIN_STATE "s.stability, s.difficulty, s.last_day, s.due_day, s.reviews, s.lapses, s.last_graded"
#define CORVALIN_NAMED "SELECT n.card, c.key, " CORVALIN_STATE
#define CORVALIN_NAMED_FROM \
    " FROM card_names n JOIN cards c ON c.id = n.card LEFT JOIN card_states s ON s.card = n.card"
#define CORVALIN_NAMED_DAYS " LEFT JOIN recent_days r ON r.card = n.card"
constexpr const char* kKeptState = "SELECT " CORVALIN_STATE ", NULL FROM card_states s WHERE s.card = ?";
constexpr const char* kKeptStateAndDays = "SELECT " CORVALIN_STATE
                                          ", r.tallies FROM cards c LEFT JOIN card_states s ON s.card = c.id"
                                          " LEFT JOIN recent_days r ON r.card = c.id WHERE c.id = ?";
constexpr const char* kNamedState = CORVALIN_NAMED ", NULL" CORVALIN_NAMED_FROM " WHERE n.name = ?";
constexpr const char* kNamedStateAndDays =
    CORVALIN_NAMED ", r.tallies" CORVALIN_NAMED_FROM CORVALIN_NAMED_DAYS " WHERE n.name = ?";
constexpr const char* kEveryNamedState =
    CORVALIN_NAMED ", NULL, n.name" CORVALIN_NAMED_FROM " ORDER BY n.name";
constexpr const char* kEveryNamedStateAndDays =
    CORVALIN_NAMED ", r.tallies, n.name" CORVALIN_NAMED_FROM CORVALIN_NAMED_DAYS " ORDER BY n.name";
#undef CORVALIN_STATE
#undef CORVALIN_NAMED
#undef CORVALIN_NAMED_FROM
#undef CORVALIN_NAMED_DAYS

// A reader asking for this many cards or more, for each card of the log, reads every card of the
// log in one pass rather than looking for each: the pass costs about a quarter of the looks.
constexpr std::int64_t kPassOverLooks = 4;

}  // namespace

bool ReviewLog::keepsRecentDays() const { return version_ >= kRecentDaysVersion; }

CardStanding ReviewLog::keptStanding(std::int64_t card, std::optional<ReviewDay> since) const {
    if (!current_) return replayedStanding(card, since);
    Statement& state = query(since && keepsRecentDays() ? kKeptStateAndDays : kKeptState);
    CardStanding standing;
    std::optional<std::vector<DayTally>> recent;
    if (state.bind(1, card).step()) {
        standing = standingIn(state, 0);
        recent = recentDaysIn(state, 7, since);
    }
    state.reset();
    return completedStanding(card, std::move(standing), since, std::move(recent));
}

// Kept under other settings, or by an older program: the grades are replayed here.
CardStanding ReviewLog::replayedStanding(std::int64_t card, std::optional<ReviewDay> since) const {
    return corvalin::standingOf(gradesOf(card), scheduling_,
                                since.value_or(std::numeric_limits<ReviewDay>::max()), &unreadable_);
}

// A kept state with the days from `since` on: those of the card's row of recent days when they
// tell them (`recent`), else those of the table of days. A state that cannot be is told again by
// the grades.
CardStanding ReviewLog::completedStanding(std::int64_t card, CardStanding standing,
                                          std::optional<ReviewDay> since,
                                          std::optional<std::vector<DayTally>> recent) const {
    if (standing.state && !isSoundState(*standing.state)) {
        ++unreadable_;
        return replayedStanding(card, since);
    }
    if (!since) return standing;
    standing.days = recent ? std::move(*recent) : daysFrom(card, *since);
    return standing;
}

// The card of this name with its key and standing, in one look into the log where it can be: the most
// that a reader of many cards does for each.
std::optional<KnownCard> ReviewLog::knownCardNamed(const std::string& name,
                                                   std::optional<ReviewDay> since) const {
    if (version_ < 2 || !current_) {
        const std::optional<std::int64_t> card = cardOfName(name);
        if (!card) return std::nullopt;
        return KnownCard{version_ < 2 ? identityOfName(name, {}).key : keyOf(*card),
                         keptStanding(*card, since)};
    }
    Statement& known = query(since && keepsRecentDays() ? kNamedStateAndDays : kNamedState);
    std::optional<KnownCard> found;
    if (known.bind(1, name).step()) found = knownCardIn(known, since);
    known.reset();
    return found;
}

// The card of the row a query by name stands on (kNamedState).
KnownCard ReviewLog::knownCardIn(const Statement& row, std::optional<ReviewDay> since) const {
    return KnownCard{row.text(1), completedStanding(row.integer(0), standingIn(row, 2), since,
                                                    recentDaysIn(row, 9, since))};
}

// The same in one pass over every name of the log, in their order, beside the names asked in
// theirs: the card of each name found goes into `found`, and `seen` says so.
void ReviewLog::knownCardsInOnePass(std::span<const std::string> names, std::optional<ReviewDay> since,
                                    std::vector<KnownCard>& found, std::vector<bool>& seen) const {
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // SQLite orders the names byte by byte, as std::string does.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    Statement& every = query(since && keepsRecentDays() ? kEveryNamedStateAndDays : kEveryNamedState);
    auto next = order.begin();
    while (next != order.end() && every.step()) {
        const std::string_view name = every.textView(10);
        while (next != order.end() && names[*next] < name) ++next;  // a name the log has not seen
        for (const auto first = next; next != order.end() && names[*next] == name; ++next) {
            found[*next] = next == first ? knownCardIn(every, since) : found[*first];
            seen[*next] = true;
        }
    }
    every.reset();
}

std::vector<KnownCard> ReviewLog::standings(std::span<const std::string> names,
                                            std::optional<ReviewDay> since, const VerseNamer& namer) const {
    std::vector<KnownCard> found(names.size());
    std::vector<bool> seen(names.size());
    database_.inReadTransaction("reading", [&] {
        const bool onePass = version_ >= 2 && current_ &&
                             static_cast<std::int64_t>(names.size()) * kPassOverLooks >=
                                 query("SELECT coalesce(max(id), 0) FROM cards").firstInteger().value_or(0);
        if (onePass) knownCardsInOnePass(names, since, found, seen);
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (!onePass) {
                if (std::optional<KnownCard> known = knownCardNamed(names[n], since)) {
                    found[n] = std::move(*known);
                    seen[n] = true;
                }
            }
            if (seen[n]) continue;
            std::string key = identityOfName(names[n], namer).key;
            const std::optional<std::int64_t> card = cardOfKey(key);
            found[n] = {std::move(key), card ? keptStanding(*card, since) : CardStanding{}};
        }
    });
    return found;
}

std::vector<ReviewDay> ReviewLog::daysWithGrades(ReviewDay since) const {
    std::vector<ReviewDay> days;
    if (version_ < 2) return days;
    Statement& found = query("SELECT DISTINCT day FROM review_days WHERE day >= ? ORDER BY day DESC");
    found.bind(1, static_cast<std::int64_t>(since));
    while (found.step()) days.push_back(static_cast<ReviewDay>(found.integer(0)));
    return days;
}

std::vector<CardHistory> ReviewLog::histories(std::span<const CardIdentity> cards) const {
    std::vector<CardHistory> found;
    for (const CardIdentity& card : cards) {
        const std::optional<std::int64_t> id = cardId(card.name, card.key);
        if (!id) continue;
        CardHistory history{card, gradesOf(*id)};
        for (Review& grade : history.grades) grade.card = card;
        if (!history.grades.empty()) found.push_back(std::move(history));
    }
    return found;
}

std::string ReviewLog::deviceName(const std::string& proposed) {
    Statement& keep = query("INSERT OR IGNORE INTO meta (name, value) VALUES (?, ?)");
    keep.bind(1, std::string(kDeviceMeta)).bind(2, proposed).run();
    return keptDeviceName().value_or(proposed);
}

std::optional<std::string> ReviewLog::keptDeviceName() const { return metaValue(kDeviceMeta); }

void ReviewLog::forEachRatedGrade(
    const std::function<bool(std::int64_t card, const Review& grade)>& visit) const {
    const bool hasUid = version_ >= 2;
    Statement& grades = query(hasUid ? kRatedGrades : kRatedOldGrades);
    while (grades.step()) {
        const Review grade = reviewFrom(grades, 1, {}, hasUid);
        if (!isSoundReview(grade)) {
            ++unreadable_;
            continue;
        }
        if (!visit(grades.integer(0), grade)) break;
    }
    grades.reset();
}

std::map<std::int64_t, std::string> ReviewLog::cardNames() const {
    // The first logs knew a card by its name alone.
    Statement& all = query(version_ < 2 ? "SELECT id, key FROM cards"
                                        : "SELECT card, min(name) FROM card_names GROUP BY card");
    std::map<std::int64_t, std::string> names;
    while (all.step()) names.emplace(all.integer(0), all.text(1));
    return names;
}

std::set<std::int64_t> ReviewLog::cardsNamed(std::span<const std::string> names,
                                             const VerseNamer& namer) const {
    std::set<std::int64_t> found;
    for (const std::string& name : names) {
        std::optional<std::int64_t> card = cardOfName(name);
        if (!card) card = cardOfKey(identityOfName(name, namer).key);
        if (card) found.insert(*card);
    }
    return found;
}

std::optional<WeightsFit> ReviewLog::keptFit() const {
    const std::optional<std::string> weights = metaValue(kWeightsMeta);
    const std::optional<std::string> fit = metaValue(kFitMeta);
    if (!weights || !fit) return std::nullopt;
    return fitOfTexts(*weights, *fit);
}

void ReviewLog::readUnder(const Scheduling& scheduling) {
    scheduling_ = scheduling;
    current_ = version_ >= 2 && schedulesAreCurrent();
}

void ReviewLog::keepFit(const WeightsFit& fit) {
    FsrsParameters parameters = scheduling_.scheduler.parameters();
    // As keptFit() reads them back, so that the schedules are those of the weights read.
    parameters.weights = clampedWeights(fit.weights);
    Scheduling before =
        std::exchange(scheduling_, Scheduling(scheduling_.calendar.dayStartHour(), parameters));
    try {
        database_.inTransaction("writing to", [&] {
            keepMetaValue(kWeightsMeta, weightsText(parameters.weights));
            keepMetaValue(kFitMeta, fitText(fit));
            scheduleAllAfresh();
        });
    } catch (...) {
        scheduling_ = std::move(before);
        throw;
    }
}

}  // namespace corvalin
