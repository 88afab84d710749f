#include "progress/log/log_schema.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace corvalin {
namespace {

// "CRVL": the application id that marks a database as a corvalin progress log.
constexpr std::int64_t kApplicationId = 0x4352564C;

// The earliest rating of the card `card` names among its grades that can be ones (isSoundReview),
// found through the index of a card's grades in the order of their times.
std::string firstRatedOf(std::string_view card) {
    return "(SELECT time FROM reviews r WHERE r.card = " + std::string(card) +
           " AND r.rating BETWEEN 1 AND 4 AND r.grade BETWEEN 1 AND 3 AND r.direction BETWEEN 1 AND 2"
           " AND r.time BETWEEN 315532800 AND 253402214400 ORDER BY r.time LIMIT 1)";
}

// The machine of a grade's uid, as machineOfUid() reads it; '' for the grades of the first logs,
// which had none.
constexpr std::string_view kMachineOfUid =
    "CASE WHEN uid IS NULL THEN '' WHEN instr(uid, ':') > 0 THEN substr(uid, 1, instr(uid, ':') - 1)"
    " ELSE uid END";

// A change to the schema is a new entry at the end, never an edit of one that has shipped.
const std::array<std::string, 5>& migrations() {
    static const std::array<std::string, 5> steps = {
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

        // Cards known by what they are, with every name they were seen by; each card's schedule
        // and the tally of each of its days kept as its grades are written; grades with an id
        // that is unique on every machine.
        "CREATE TABLE card_names (name TEXT PRIMARY KEY, card INTEGER NOT NULL REFERENCES cards (id)) "
        "WITHOUT "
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

        // What a machine shares through a sync folder: the entries given on it (a grade, by its
        // row, or the uid of a grade taken back), numbered in the order given, for its journal,
        // the grades so far among them; and the uids of the grades taken back, so that no journal
        // read again brings one back.
        "CREATE TABLE own_entries (number INTEGER PRIMARY KEY AUTOINCREMENT, review INTEGER, withdrawn TEXT);"
        "INSERT INTO own_entries (review) SELECT rowid FROM reviews ORDER BY rowid;"
        "CREATE TABLE withdrawn (uid TEXT PRIMARY KEY) WITHOUT ROWID;"
        "CREATE INDEX card_names_by_card ON card_names (card, name);",

        // The tallies of each card's recent days in one row (recent_days.h), filled by the
        // program that brings the log up to date.
        "CREATE TABLE recent_days (card INTEGER PRIMARY KEY REFERENCES cards (id), tallies BLOB NOT NULL);",

        // When each card was first rated, so that a day's new cards count those begun that day;
        // and each machine's grades counted as they come, with the time of its latest, so that
        // telling the machines reads no grade.
        "ALTER TABLE card_states ADD COLUMN first_rated INTEGER;"
        "UPDATE card_states SET first_rated = " +
            firstRatedOf("card_states.card") +
            ";"
            "CREATE TABLE machines (name TEXT PRIMARY KEY, grades INTEGER NOT NULL, latest INTEGER NOT NULL)"
            " WITHOUT ROWID;"
            "INSERT INTO machines (name, grades, latest) SELECT " +
            std::string(kMachineOfUid) + ", count(*), max(time) FROM reviews GROUP BY 1;",
    };
    return steps;
}

// What a log of a version from `lowest` to below `below` lacks, stood in for in the temporary
// schema of the connection that reads it, which is looked in before the file's.
struct StandIn {
    int lowest;
    int below;
    std::string sql;
};

const std::array<StandIn, 5>& standIns() {
    static const std::array<StandIn, 5> all = {{
        // A first log knew a card by its name alone, and its grades had no uid.
        {1, kFirstSchemaWithNames,
         "CREATE TEMP VIEW cards AS SELECT id, 'text:' || key AS key FROM main.cards;"
         "CREATE TEMP VIEW card_names AS SELECT key AS name, id AS card FROM main.cards;"
         "CREATE TEMP VIEW reviews AS SELECT rowid AS rowid, NULL AS uid, time, card, pack, grade, rating,"
         " direction, mode FROM main.reviews;"
         "CREATE TEMP TABLE card_states (card INTEGER PRIMARY KEY, stability REAL NOT NULL,"
         " difficulty REAL NOT NULL, last_day INTEGER NOT NULL, due_day INTEGER NOT NULL,"
         " reviews INTEGER NOT NULL, lapses INTEGER NOT NULL, last_graded INTEGER, first_rated INTEGER);"
         "CREATE TEMP TABLE review_days (card INTEGER NOT NULL, day INTEGER NOT NULL, reviews INTEGER NOT "
         "NULL,"
         " rated INTEGER NOT NULL, retained INTEGER NOT NULL, PRIMARY KEY (card, day)) WITHOUT ROWID;"
         "CREATE TEMP TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;"},
        {1, 3,
         "CREATE TEMP TABLE own_entries (number INTEGER PRIMARY KEY, review INTEGER, withdrawn TEXT);"
         "CREATE TEMP TABLE withdrawn (uid TEXT PRIMARY KEY) WITHOUT ROWID;"},
        {1, kFirstSchemaWithRecentDays,
         "CREATE TEMP TABLE recent_days (card INTEGER PRIMARY KEY, tallies BLOB NOT NULL);"},
        {kFirstSchemaWithNames, 5,
         "CREATE TEMP VIEW card_states AS SELECT s.*, " + firstRatedOf("s.card") +
             " AS first_rated FROM main.card_states s;"},
        {1, 5,
         "CREATE TEMP VIEW machines AS SELECT " + std::string(kMachineOfUid) +
             " AS name, count(*) AS grades, max(time) AS latest FROM reviews GROUP BY 1;"},
    }};
    return all;
}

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
            if (failure.kind() != FailureKind::Busy || waited >= kLongest || database.stopped()) throw;
        }
        std::this_thread::sleep_for(kRetry);
    }
}

}  // namespace

int logSchemaVersion() { return static_cast<int>(migrations().size()); }

// Whether the database is a log of this program's, or empty: the first logs carried no mark
// and are known by their schema. Read in one query, so that a log another program is making at
// this moment is seen either before or after it was made.
int schemaVersionOf(const SqliteDatabase& database) {
    Statement query(database,
                    "SELECT (SELECT application_id FROM pragma_application_id) AS id,"
                    " (SELECT user_version FROM pragma_user_version) AS version,"
                    " (SELECT count(*) FROM sqlite_master) AS objects,"
                    " (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('cards', "
                    "'reviews')) AS first");
    if (!query.step()) database.fail("reading");
    const std::int64_t id = query.integer(query.column("id"));
    const auto version = static_cast<int>(query.integer(query.column("version")));
    const bool empty = query.integer(query.column("objects")) == 0;
    const bool firstSchema = query.integer(query.column("first")) == 2;
    if (id != kApplicationId && !(id == 0 && empty && version == 0) &&
        !(id == 0 && version == 1 && firstSchema)) {
        throw Failure::saying(
            FailureKind::NotUnderstood,
            database.path() + " is not a corvalin progress log: set CORVALIN_PROGRESS to another file");
    }
    if (version > logSchemaVersion()) {
        throw Failure::saying(
            FailureKind::NotUnderstood,
            database.path() + " was made by a newer corvalin (schema " + std::to_string(version) + ")");
    }
    return version;
}

void prepareForWriting(const SqliteDatabase& database) {
    useWriteAheadLog(database);
    // A grade committed is on the disk before the next is written, whatever stops the machine.
    database.execute("PRAGMA synchronous = FULL", "opening");
}

void bringUpToDate(const SqliteDatabase& database, int version) {
    for (int step = version; step < logSchemaVersion(); ++step)
        database.execute(migrations()[static_cast<std::size_t>(step)], "updating the schema of");
    if (version == logSchemaVersion()) return;
    database.execute("PRAGMA application_id = " + std::to_string(kApplicationId), "updating the schema of");
    database.execute("PRAGMA user_version = " + std::to_string(logSchemaVersion()), "updating the schema of");
}

void readAsCurrent(const SqliteDatabase& database, int version) {
    for (const StandIn& standIn : standIns()) {
        if (version >= standIn.lowest && version < standIn.below) database.execute(standIn.sql, "reading");
    }
}

}  // namespace corvalin
