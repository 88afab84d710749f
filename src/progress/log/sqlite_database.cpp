/*
 * Wraps one SQLite connection and its prepared statements, and turns failed result codes into
 * Failures that carry the database's path and SQLite's own message. The SQLite calls go through
 * the function table that sqlite() hands out. A connection given a stop signal gets a progress
 * handler and a busy handler instead of the plain busy timeout, so that running statements and
 * waits for a lock both end once the signal is set. A Statement keeps a reference to its database,
 * which must outlive it; it is bound, stepped, read and then reset for its next use.
 */
#include "progress/log/sqlite_database.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "progress/log/sqlite_library.h"

namespace corvalin {
namespace {

const SqliteLibrary& sqlite() { return *loadedLibrary<SqliteLibrary>().orThrow(); }

// Another program drilling at the same moment holds the database for milliseconds.
constexpr int kBusyTimeoutMs = 5000;
// How often a connection that may be stopped looks whether it is: in steps of SQLite's machine,
// and in milliseconds while it waits for another program's lock.
constexpr int kStepsBetweenLooks = 1000;
constexpr int kBusyLookMs = 5;

// As a progress handler, a result other than 0 makes SQLite abandon the statement with
// SQLITE_INTERRUPT. kindOfResult() has no case for that code and gives DeviceIoError, so stopped()
// is what tells a stop from a disk error.
int stopWhenSignalled(void* stop) { return static_cast<const StopSignal*>(stop)->load() ? 1 : 0; }

// Waits for the lock as sqlite3_busy_timeout would, looking every few milliseconds whether to stop.
int waitUnlessSignalled(void* stop, int tries) {
    // SQLite passes the number of earlier calls for the same lock: tries 0 to 999 sleep 5 ms each,
    // and at 1000 the product reaches 5000 and the wait ends. Returning 0 makes SQLite give up
    // with SQLITE_BUSY.
    if (stopWhenSignalled(stop) != 0 || tries * kBusyLookMs >= kBusyTimeoutMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kBusyLookMs));
    // Looked at again after the sleep, so that a signal set meanwhile is not followed by one more
    // try for the lock.
    return stopWhenSignalled(stop) == 0 ? 1 : 0;
}

// What an SQLite result code means for the user.
FailureKind kindOfResult(int result) {
    // The low byte of an extended code is its primary code: SQLITE_READONLY_CANTINIT is 1288, and
    // 1288 & 0xff is 8, SQLITE_READONLY.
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

// The file's name as an SQLite URI that opens it as it stands: the characters a URI gives a
// meaning of its own are written as %XX.
std::string standingUriOf(const std::filesystem::path& path) {
    std::string uri = "file://";
    for (const char c : std::filesystem::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    // immutable=1 tells SQLite that the file cannot change, so it takes no locks and does not look
    // for a write-ahead log.
    return uri + "?immutable=1";
}

int openFlagsOf(SqliteDatabase::Access access) {
    switch (access) {
    case SqliteDatabase::Access::ReadWrite: return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    case SqliteDatabase::Access::ReadOnly: return SQLITE_OPEN_READONLY;
    // SQLITE_OPEN_URI makes SQLite read the name as the URI of standingUriOf(); the other two
    // accesses are given the plain path.
    case SqliteDatabase::Access::ReadAsItStands: return SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    return SQLITE_OPEN_READONLY;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& path, Access access, const StopSignal* stop)
    : path_(path.string()), stop_(stop) {
    // A connection is used by one thread: SQLite need not lock it for each call.
    const int flags = SQLITE_OPEN_NOMUTEX | openFlagsOf(access);
    const std::string name = access == Access::ReadAsItStands ? standingUriOf(path) : path_;
    if (sqlite().sqlite3_open_v2(name.c_str(), &database_, flags, nullptr) != SQLITE_OK) {
        // SQLite gives a handle even when the open fails. The message belongs to that handle, so
        // the Failure is built before the close, and the close is done here because no destructor
        // runs for a constructor that throws.
        const Failure failure(kindOfResult(sqlite().sqlite3_extended_errcode(database_)), "opening", path_,
                              sqlite().sqlite3_errmsg(database_));
        sqlite().sqlite3_close(database_);
        throw failure;
    }
    if (stop_ == nullptr) {
        sqlite().sqlite3_busy_timeout(database_, kBusyTimeoutMs);
        return;
    }
    // SQLite calls its handlers with no regard to constness.
    void* const signal = const_cast<StopSignal*>(stop_);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    // SQLite is given the address of the signal, not of this object, so the handlers stay valid
    // when the connection is moved.
    sqlite().sqlite3_progress_handler(database_, kStepsBetweenLooks, stopWhenSignalled, signal);
    sqlite().sqlite3_busy_handler(database_, waitUnlessSignalled, signal);
}

SqliteDatabase::~SqliteDatabase() {
    // sqlite3_close refuses while a prepared statement is left, so the Statements of this
    // connection must be gone first. A connection that was moved from has a null handle and closes
    // nothing.
    if (database_ != nullptr) sqlite().sqlite3_close(database_);
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : database_(std::exchange(other.database_, nullptr)),
      path_(std::move(other.path_)),
      stop_(other.stop_),
      inTransaction_(other.inTransaction_) {}

// The old connection passes to `other` and closes when that is destroyed, at the end of the
// statement when a temporary is assigned.
SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    std::swap(database_, other.database_);
    std::swap(path_, other.path_);
    std::swap(stop_, other.stop_);
    std::swap(inTransaction_, other.inTransaction_);
    return *this;
}

// Must follow the failed call directly: the code and the message are those of the connection's
// latest call, and another call would replace them.
void SqliteDatabase::fail(const char* doing) const {
    throw Failure(kindOfResult(sqlite().sqlite3_extended_errcode(database_)), doing, path_,
                  sqlite().sqlite3_errmsg(database_));
}

void SqliteDatabase::execute(const std::string& sql, const char* doing) const {
    if (sqlite().sqlite3_exec(database_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(doing);
}

std::int64_t SqliteDatabase::integer(const char* sql, const char* doing) const {
    Statement query(*this, sql);
    if (!query.step()) fail(doing);
    return query.integer(0);
}

void SqliteDatabase::checkpointWhenAsked(int pagesAtMost) const {
    execute("PRAGMA wal_autocheckpoint = " + std::to_string(pagesAtMost), "opening");
    // Without this setting the last connection to close would copy the whole write-ahead log into
    // the database.
    if (sqlite().sqlite3_db_config(database_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK)
        fail("opening");
}

// PASSIVE waits for no reader or writer: pages that another connection still needs are left for a
// later checkpoint.
void SqliteDatabase::checkpoint() const { execute("PRAGMA wal_checkpoint(PASSIVE)", "writing to"); }

void SqliteDatabase::rollBack() const noexcept {
    // SQLite may have ended the transaction itself, after a full disk for one, and ROLLBACK then
    // fails. The result is dropped so that the first failure is the one the caller sees.
    sqlite().sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Statement::Statement(const SqliteDatabase& database, const char* sql) : database_(database) {
    if (sqlite().sqlite3_prepare_v2(database.handle(), sql, -1, &statement_, nullptr) != SQLITE_OK) {
        database.fail("reading");
    }
}

Statement::~Statement() { sqlite().sqlite3_finalize(statement_); }

Statement& Statement::reset() {
    // sqlite3_reset keeps the bindings, so they are cleared apart: a parameter not bound again is
    // NULL, not its last value.
    sqlite().sqlite3_reset(statement_);
    sqlite().sqlite3_clear_bindings(statement_);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite().sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    sqlite().sqlite3_bind_double(statement_, index, value);
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text before the call returns, so a temporary may be
// passed.
Statement& Statement::bind(int index, const std::string& text) {
    sqlite().sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                               SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindLasting(int index, std::string_view text) {
    sqlite().sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return *this;
}

Statement& Statement::bind(int index, std::span<const std::uint8_t> bytes) {
    // A null pointer would bind NULL rather than no bytes.
    static constexpr std::uint8_t kNoBytes = 0;
    sqlite().sqlite3_bind_blob(statement_, index, bytes.empty() ? &kNoBytes : bytes.data(),
                               static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int index) {
    sqlite().sqlite3_bind_null(statement_, index);
    return *this;
}

bool Statement::step() {
    const int result = sqlite().sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) database_.fail("reading");
    return false;
}

// No row gives nullopt, but a row whose first column is NULL gives 0; queries that need the
// difference must avoid such a row.
std::optional<std::int64_t> Statement::firstInteger() {
    std::optional<std::int64_t> found;
    if (step()) found = integer(0);
    sqlite().sqlite3_reset(statement_);
    return found;
}

std::optional<std::string> Statement::firstText() {
    std::optional<std::string> found;
    if (step()) found = text(0);
    sqlite().sqlite3_reset(statement_);
    return found;
}

int Statement::run() {
    if (sqlite().sqlite3_step(statement_) != SQLITE_DONE) database_.fail("writing to");
    // SQLite counts the latest INSERT, UPDATE or DELETE of the connection; a statement of another
    // kind leaves the count before it standing.
    return sqlite().sqlite3_changes(database_.handle());
}

int Statement::column(std::string_view name) const {
    const int count = sqlite().sqlite3_column_count(statement_);
    for (int column = 0; column < count; ++column) {
        if (name == sqlite().sqlite3_column_name(statement_, column)) return column;
    }
    throw Failure(FailureKind::Internal, "reading", database_.path(), "no column " + std::string(name));
}

std::int64_t Statement::integer(int column) const {
    return sqlite().sqlite3_column_int64(statement_, column);
}

double Statement::real(int column) const { return sqlite().sqlite3_column_double(statement_, column); }

bool Statement::isNull(int column) const {
    return sqlite().sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::string Statement::text(int column) const { return std::string(textView(column)); }

std::string_view Statement::textView(int column) const {
    // The text is asked for before its length, because fetching it may convert the value and
    // change the number of bytes.
    const auto* bytes = reinterpret_cast<const char*>(sqlite().sqlite3_column_text(statement_, column));
    if (bytes == nullptr) return {};
    return {bytes, static_cast<std::size_t>(sqlite().sqlite3_column_bytes(statement_, column))};
}

std::span<const std::uint8_t> Statement::bytes(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite().sqlite3_column_blob(statement_, column));
    // SQLite gives a null pointer for an empty blob as well as for NULL; isNull() tells them
    // apart.
    if (data == nullptr) return {};
    return {data, static_cast<std::size_t>(sqlite().sqlite3_column_bytes(statement_, column))};
}

}  // namespace corvalin
