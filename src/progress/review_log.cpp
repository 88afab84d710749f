#include "progress/review_log.h"

#include <array>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "progress/sqlite_library.h"

namespace corvalin {
namespace {

// Migration n takes a database from version n to n + 1; a new database starts at 0. A change
// to the schema is a new entry at the end, never an edit of one that has shipped.
constexpr std::array<const char*, 1> kMigrations = {
    "CREATE TABLE cards (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE);"
    "CREATE TABLE reviews ("
    " time INTEGER NOT NULL,"
    " card INTEGER NOT NULL REFERENCES cards (id),"
    " pack TEXT NOT NULL,"
    " grade INTEGER NOT NULL,"
    " rating INTEGER,"
    " direction INTEGER NOT NULL,"
    " mode TEXT NOT NULL);"
    // Holds all that the schedules read, so that a card's grades are read from the index alone.
    "CREATE INDEX reviews_by_card ON reviews (card, time, grade, rating);",
};

// Another program drilling at the same moment holds the database for milliseconds.
constexpr int kBusyTimeoutMs = 5000;

const SqliteLibrary& sqlite() { return *loadedLibrary<SqliteLibrary>().orThrow(); }

// What an SQLite result code means for the user.
FailureKind kindOfResult(int result) {
    switch (result & 0xff) {
    case SQLITE_FULL: return FailureKind::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return FailureKind::PermissionDenied;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return FailureKind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return FailureKind::Busy;
    default: return FailureKind::DeviceIoError;
    }
}

}  // namespace

struct ReviewLog::Connection {
    sqlite3* database = nullptr;
    std::string path;

    [[noreturn]] void fail(const std::string& doing) const {
        throw Failure(kindOfResult(sqlite().sqlite3_extended_errcode(database)), doing, path,
                      sqlite().sqlite3_errmsg(database));
    }
    void execute(const char* sql, const std::string& doing) const {
        if (sqlite().sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(doing);
    }
};

namespace {

// A prepared statement, finalised when it goes.
class Statement {
public:
    Statement(sqlite3* database, const char* sql) {
        if (sqlite().sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr) != SQLITE_OK)
            statement_ = nullptr;
    }
    ~Statement() { sqlite().sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    void bind(int index, std::int64_t value) const { sqlite().sqlite3_bind_int64(statement_, index, value); }
    void bind(int index, const std::string& text) const {
        sqlite().sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
    }
    void bindNull(int index) const { sqlite().sqlite3_bind_null(statement_, index); }
    int step() const { return sqlite().sqlite3_step(statement_); }
    std::int64_t integer(int column) const { return sqlite().sqlite3_column_int64(statement_, column); }
    bool isNull(int column) const { return sqlite().sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite().sqlite3_column_text(statement_, column));
        return bytes == nullptr ? std::string()
                                : std::string(bytes, sqlite().sqlite3_column_bytes(statement_, column));
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Switching a new database to write-ahead logging needs it to itself, and SQLite answers
// "locked" at once, without its busy timeout, while another program is opening it too: so
// this waits as the timeout would.
void useWriteAheadLog(const ReviewLog::Connection& connection) {
    constexpr auto kRetry = std::chrono::milliseconds(5);
    for (auto waited = std::chrono::milliseconds(0);; waited += kRetry) {
        const int result = sqlite().sqlite3_exec(connection.database, "PRAGMA journal_mode = WAL", nullptr,
                                                 nullptr, nullptr);
        if (result == SQLITE_OK) return;
        if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || waited.count() >= kBusyTimeoutMs) {
            connection.fail("opening");
        }
        std::this_thread::sleep_for(kRetry);
    }
}

int userVersion(const ReviewLog::Connection& connection) {
    const Statement version(connection.database, "PRAGMA user_version");
    if (!version || version.step() != SQLITE_ROW) connection.fail("reading the schema of");
    return static_cast<int>(version.integer(0));
}

// Brings the schema to this program's version in one transaction, so that two programs that
// open a new database at once never both migrate it.
void migrate(const ReviewLog::Connection& connection) {
    connection.execute("BEGIN IMMEDIATE", "opening");
    try {
        const int version = userVersion(connection);
        if (version > ReviewLog::schemaVersion()) {
            throw Failure::saying(
                FailureKind::NotUnderstood,
                connection.path + " was made by a newer corvalin (schema " + std::to_string(version) + ")");
        }
        for (int step = version; step < ReviewLog::schemaVersion(); ++step) {
            connection.execute(kMigrations[static_cast<std::size_t>(step)], "updating the schema of");
        }
        connection.execute(("PRAGMA user_version = " + std::to_string(ReviewLog::schemaVersion())).c_str(),
                           "updating the schema of");
        connection.execute("COMMIT", "updating the schema of");
    } catch (...) {
        sqlite().sqlite3_exec(connection.database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

int ReviewLog::schemaVersion() { return static_cast<int>(kMigrations.size()); }

ReviewLog::ReviewLog(const std::filesystem::path& path)
    : connection_(std::make_unique<Connection>(Connection{nullptr, path.string()})) {
    try {
        std::error_code error;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            throw Failure(kindOfSystemError(error.value()), "cannot make", path.parent_path().string(),
                          error.message(), error.value());
        }
        // A FIFO or a device there would hold the drill on its first read.
        const auto status = std::filesystem::status(path, error);
        if (!error && status.type() != std::filesystem::file_type::regular) {
            throw Failure::saying(FailureKind::NotAPack, path.string() + " is not a file");
        }
        if (sqlite().sqlite3_open_v2(path.c_str(), &connection_->database,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            connection_->fail("opening");
        }
        sqlite().sqlite3_busy_timeout(connection_->database, kBusyTimeoutMs);
        // A grade committed is in the log file even when the program is killed right after.
        useWriteAheadLog(*connection_);
        connection_->execute("PRAGMA synchronous = NORMAL", "opening");
        migrate(*connection_);
    } catch (...) {
        if (connection_->database != nullptr) sqlite().sqlite3_close(connection_->database);
        throw;
    }
}

ReviewLog::~ReviewLog() {
    if (connection_) sqlite().sqlite3_close(connection_->database);
}

ReviewLog::ReviewLog(ReviewLog&& other) noexcept = default;
ReviewLog& ReviewLog::operator=(ReviewLog&& other) noexcept = default;

void ReviewLog::add(const Review& review) {
    // The card and its grade go in together or not at all.
    connection_->execute("BEGIN IMMEDIATE", "writing to");
    try {
        const Statement card(connection_->database, "INSERT OR IGNORE INTO cards (key) VALUES (?)");
        if (!card) connection_->fail("writing to");
        card.bind(1, review.card);
        if (card.step() != SQLITE_DONE) connection_->fail("writing to");
        const Statement insert(connection_->database,
                               "INSERT INTO reviews (time, card, pack, grade, rating, direction, mode)"
                               " VALUES (?, (SELECT id FROM cards WHERE key = ?), ?, ?, ?, ?, ?)");
        if (!insert) connection_->fail("writing to");
        insert.bind(1, static_cast<std::int64_t>(review.time.time_since_epoch().count()));
        insert.bind(2, review.card);
        insert.bind(3, review.pack);
        insert.bind(4, static_cast<std::int64_t>(review.grade));
        if (review.rating) {
            insert.bind(5, static_cast<std::int64_t>(*review.rating));
        } else {
            insert.bindNull(5);
        }
        insert.bind(6, static_cast<std::int64_t>(review.direction));
        insert.bind(7, std::string(modeName(review.mode)));
        if (insert.step() != SQLITE_DONE) connection_->fail("writing to");
        connection_->execute("COMMIT", "writing to");
    } catch (...) {
        sqlite().sqlite3_exec(connection_->database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<CardHistory> ReviewLog::histories(const std::set<std::string>& cards) const {
    const Statement query(
        connection_->database,
        "SELECT reviews.time, reviews.grade, reviews.rating, reviews.direction, reviews.mode,"
        " reviews.pack FROM reviews"
        " JOIN cards ON reviews.card = cards.id WHERE cards.key = ? ORDER BY reviews.time");
    if (!query) connection_->fail("reading");
    std::vector<CardHistory> found;
    for (const std::string& card : cards) {
        sqlite().sqlite3_reset(query.get());
        query.bind(1, card);
        CardHistory history{card, {}};
        int step;
        while ((step = query.step()) == SQLITE_ROW) {
            history.grades.push_back(
                {card, std::chrono::sys_seconds(std::chrono::seconds(query.integer(0))),
                 static_cast<Grade>(query.integer(1)),
                 query.isNull(2) ? std::nullopt : std::optional(static_cast<Rating>(query.integer(2))),
                 static_cast<DrillDirection>(query.integer(3)),
                 modeNamed(query.text(4)).value_or(ReviewMode::Drill), query.text(5)});
        }
        if (step != SQLITE_DONE) connection_->fail("reading");
        if (!history.grades.empty()) found.push_back(std::move(history));
    }
    return found;
}

}  // namespace corvalin
