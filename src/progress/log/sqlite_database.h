#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"

struct sqlite3;
struct sqlite3_stmt;

namespace corvalin {

// Set, from any thread, to stop what a connection does and all it would do after: the statement
// under way fails, as does any wait for another program's lock.
using StopSignal = std::atomic<bool>;

// One connection to an SQLite database, for one thread; failures are Failures that name the
// database and say what SQLite said.
class SqliteDatabase {
public:
    // ReadAsItStands reads the file alone, with no lock and no shared memory: for a database in a
    // folder that may only be read, or on a full disk, where SQLite cannot make the shared memory
    // of a write-ahead log, and which has no write-ahead log beside it to miss.
    enum class Access { ReadWrite, ReadOnly, ReadAsItStands };

    // Opens the file, making it when it may write and it is not there; `stop`, which must outlive
    // the connection, stops it from the moment it is open. Throws Failure.
    SqliteDatabase(const std::filesystem::path& path, Access access, const StopSignal* stop = nullptr);
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::string& path() const { return path_; }
    sqlite3* handle() const { return database_; }
    // Whether it was told to stop.
    bool stopped() const { return stop_ != nullptr && stop_->load(); }
    // Whether a transaction of inTransaction() or inReadTransaction() is under way.
    bool inTransaction() const { return inTransaction_; }

    // Runs statements that give no rows. Throws Failure, saying it was `doing` that.
    void execute(const std::string& sql, const char* doing) const;
    // The one integer a query gives ("PRAGMA user_version"). Throws Failure.
    std::int64_t integer(const char* sql, const char* doing) const;
    [[noreturn]] void fail(const char* doing) const;

    // The write-ahead log is copied into the database only by checkpoint(), or once it holds
    // `pagesAtMost` pages; not when the connection closes, which would make it wait for as long.
    void checkpointWhenAsked(int pagesAtMost) const;
    // Copies what it can of the write-ahead log into the database. Throws Failure.
    void checkpoint() const;

    // Runs `work` in one transaction that takes the write lock at once (BEGIN IMMEDIATE): all of
    // it or, when it throws, none. Called within `work`, it joins the transaction under way.
    template <typename Work>
    void inTransaction(const char* doing, Work&& work) const {
        inTransactionBegunBy("BEGIN IMMEDIATE", doing, work);
    }
    // Runs `work`, which only reads, as one read: it sees the database as it stood at its first
    // statement, and the file is locked once for it rather than for each statement. Called within
    // a transaction, it joins it.
    template <typename Work>
    void inReadTransaction(const char* doing, Work&& work) const {
        inTransactionBegunBy("BEGIN", doing, work);
    }

private:
    template <typename Work>
    void inTransactionBegunBy(const char* begin, const char* doing, Work& work) const {
        if (inTransaction_) {
            work();
            return;
        }
        execute(begin, doing);
        inTransaction_ = true;
        try {
            work();
            execute("COMMIT", doing);
            inTransaction_ = false;
        } catch (...) {
            inTransaction_ = false;
            rollBack();
            throw;
        }
    }
    void rollBack() const noexcept;

    sqlite3* database_ = nullptr;
    std::string path_;
    const StopSignal* stop_ = nullptr;
    mutable bool inTransaction_ = false;
};

// A prepared statement, finalised when it goes; reset for each use.
class Statement {
public:
    Statement(const SqliteDatabase& database, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Clears the last use and binds the parameters anew, from 1.
    Statement& reset();
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, const std::string& text);
    // Text that lasts until the statement has been stepped, bound without a copy.
    Statement& bindLasting(int index, std::string_view text);
    Statement& bind(int index, std::span<const std::uint8_t> bytes);
    Statement& bindNull(int index);
    // The next row: true while there is one. Throws Failure.
    bool step();
    // The first column of the first row, if there is one, as a number or a text; the statement is
    // reset after, so that it holds no read of the database open.
    std::optional<std::int64_t> firstInteger();
    std::optional<std::string> firstText();
    // Steps a statement that gives no rows; gives the rows it inserted, changed or deleted.
    // Throws Failure.
    int run();

    // The number of the result column of this name: the columns are read by their names, so
    // that a column added to a query moves none of the others. Throws Failure when the query
    // has none of that name.
    int column(std::string_view name) const;

    std::int64_t integer(int column) const;
    double real(int column) const;
    bool isNull(int column) const;
    std::string text(int column) const;
    // The same without a copy: it lasts until the next step or reset.
    std::string_view textView(int column) const;
    // Bytes that last until the next step or reset.
    std::span<const std::uint8_t> bytes(int column) const;

private:
    const SqliteDatabase& database_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace corvalin
