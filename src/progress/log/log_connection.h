#pragma once

#include <map>
#include <memory>
#include <string>

#include "progress/fsrs/scheduling.h"
#include "progress/log/sqlite_database.h"

namespace corvalin {

// What the parts of a review log share: the connection to its database, with each statement
// prepared once; the scheduling the log is read and written under, and whether the states it
// keeps are that scheduling's (else they are worked out from the grades as they are read); and
// the count of rows read that could not be grades.
class LogConnection {
public:
    LogConnection(SqliteDatabase database, Scheduling scheduling)
        : database_(std::move(database)),
          scheduling_(std::move(scheduling)),
          fingerprint_(scheduling_.fingerprint()) {}
    LogConnection(const LogConnection&) = delete;
    LogConnection& operator=(const LogConnection&) = delete;

    const SqliteDatabase& database() const { return database_; }
    // The statement of this text (one that lives as long as the program), prepared once and reset
    // for a new use.
    Statement& query(const char* sql) const;
    // The numbers of the columns of that statement by their names, found once: `Columns` is made
    // of the statement and reads Statement::column() for each column it names.
    template <typename Columns>
    const Columns& columns(const char* sql) const {
        std::shared_ptr<const void>& found = columns_[sql];
        if (!found) found = std::make_shared<const Columns>(query(sql));
        return *static_cast<const Columns*>(found.get());
    }

    // Runs `work` in one transaction that takes the write lock at once: all it writes, or nothing.
    template <typename Work>
    void inTransaction(Work&& work) const {
        database_.inTransaction("writing to", std::forward<Work>(work));
    }
    // Runs `work`, which only reads, as one read of the log as it stands.
    template <typename Work>
    void inReadTransaction(Work&& work) const {
        database_.inReadTransaction("reading", std::forward<Work>(work));
    }

    const Scheduling& scheduling() const { return scheduling_; }
    // Its fingerprint, worked out once.
    const std::string& fingerprint() const { return fingerprint_; }
    bool keepsStatesOfItsScheduling() const { return current_; }
    void scheduleUnder(Scheduling scheduling, bool statesAreItsOwn) {
        scheduling_ = std::move(scheduling);
        fingerprint_ = scheduling_.fingerprint();
        current_ = statesAreItsOwn;
    }

    int unreadableRows() const { return unreadable_; }
    void countUnreadable(int rows = 1) const { unreadable_ += rows; }

private:
    SqliteDatabase database_;
    mutable std::map<const char*, std::unique_ptr<Statement>> prepared_;
    mutable std::map<const char*, std::shared_ptr<const void>> columns_;
    Scheduling scheduling_;
    std::string fingerprint_;
    bool current_ = false;
    mutable int unreadable_ = 0;
};

}  // namespace corvalin
