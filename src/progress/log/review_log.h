#pragma once

#include <filesystem>

#include "progress/fsrs/scheduling.h"
#include "progress/fsrs/weights_fit.h"
#include "progress/log/card_identity.h"
#include "progress/log/grade_store.h"
#include "progress/log/log_connection.h"
#include "progress/log/log_meta.h"
#include "progress/log/sqlite_database.h"
#include "progress/log/standing_reader.h"

namespace corvalin {

// Every grade ever given, in an SQLite database of the program's own (log_schema.h), with the
// scheduling its states are kept under: the parts that read it (reader), write it (store) and keep
// values beside it (meta) share one connection.
class ReviewLog {
public:
    using Access = SqliteDatabase::Access;

    // Opens the log with its scheduling: the settings asked and the weights the log keeps (else
    // the published ones). ReadWrite: makes the database and its folder when they are missing,
    // brings the schema up to date (`namer` tells the verses of the cards of the first logs), and
    // puts the settings asked in force, with every card's state worked out afresh once when that
    // changes what the kept states are. ReadOnly: reads the log as it is and writes nothing: an
    // older log is read as one of this program's, one kept under another scheduling is worked out
    // as it is read, and an empty file is an empty log. `stop` stops it at any moment from the
    // moment it opens. Throws Failure: a file that is not such a database is left untouched.
    ReviewLog(const std::filesystem::path& path, Access access, const SchedulingSettings& asked,
              const CardNamer& namer = CardNamer(), const StopSignal* stop = nullptr);
    ReviewLog(const ReviewLog&) = delete;
    ReviewLog& operator=(const ReviewLog&) = delete;

    const Scheduling& scheduling() const { return log_.scheduling(); }
    const StandingReader& reader() const { return reader_; }
    GradeStore& store() { return store_; }
    const LogMeta& meta() const { return meta_; }
    // The connection, for its checkpoints.
    const SqliteDatabase& database() const { return log_.database(); }
    // Runs `work` in one transaction: all it writes to the log, or nothing.
    template <typename Work>
    void inTransaction(Work&& work) const {
        log_.inTransaction(std::forward<Work>(work));
    }
    // Rows read that cannot be grades (a rating out of range, a time past the calendar): left out.
    int unreadableRows() const { return log_.unreadableRows(); }

    // Keeps the fit and works every card's state out afresh under its weights, in one transaction;
    // from then on the log schedules under them. Throws Failure, and then nothing has changed.
    void keepFit(const WeightsFit& fit);

private:
    void bringUpToDate(const SchedulingSettings& asked, const CardNamer& namer);

    LogConnection log_;
    LogMeta meta_;
    StandingReader reader_;
    GradeStore store_;
};

}  // namespace corvalin
