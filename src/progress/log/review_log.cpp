#include "progress/log/review_log.h"

#include <system_error>

#include "progress/log/log_schema.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// A log is read as it stands when SQLite cannot make the shared memory its write-ahead log needs
// (a folder that may only be read, a full disk) and there is no write-ahead log to read: the file
// then holds all there is.
bool readableAsItStands(const fs::path& path, const Failure& failed) {
    if (failed.kind() != FailureKind::PermissionDenied && failed.kind() != FailureKind::DeviceIoError)
        return false;
    std::error_code error;
    const fs::path writeAhead = path.string() + "-wal";
    return !fs::exists(writeAhead, error) || fs::file_size(writeAhead, error) == 0;
}

// The schema version of the log opened to read, opened again as it stands when it must be.
int readVersionOf(SqliteDatabase& database, const fs::path& path, const StopSignal* stop) {
    try {
        return schemaVersionOf(database);
    } catch (const Failure& failed) {
        if (!readableAsItStands(path, failed)) throw;
    }
    database = SqliteDatabase(path, SqliteDatabase::Access::ReadAsItStands, stop);
    return schemaVersionOf(database);
}

// The database of the log: made with its folder when a writer finds none. A reader of an empty
// file (a run killed as it first wrote one) reads an empty log of its own, in memory.
SqliteDatabase databaseOf(const fs::path& path, SqliteDatabase::Access access, const StopSignal* stop) {
    std::error_code error;
    const auto status = fs::status(path, error);
    if (access == SqliteDatabase::Access::ReadWrite && path.has_parent_path() && !fs::exists(status)) {
        fs::create_directories(path.parent_path(), error);
        if (error) {
            throw Failure(kindOfSystemError(error.value()), "cannot make", path.parent_path().string(),
                          error.message(), error.value());
        }
    }
    // A FIFO or a device there would hold the drill on its first read.
    if (fs::exists(status) && status.type() != fs::file_type::regular)
        throw Failure::saying(FailureKind::NotAPack, path.string() + " is not a file");
    SqliteDatabase database(path, access, stop);
    if (access == SqliteDatabase::Access::ReadOnly && readVersionOf(database, path, stop) == 0) {
        SqliteDatabase empty(":memory:", SqliteDatabase::Access::ReadWrite);
        bringUpToDate(empty, 0);
        return empty;
    }
    return database;
}

}  // namespace

ReviewLog::ReviewLog(const fs::path& path, Access access, const SchedulingSettings& asked,
                     const CardNamer& namer, const StopSignal* stop)
    : log_(databaseOf(path, access, stop), Scheduling(asked, kFsrs6DefaultWeights)),
      meta_(log_),
      reader_(log_),
      store_(log_, reader_, meta_) {
    if (access == Access::ReadWrite) {
        bringUpToDate(asked, namer);
        return;
    }
    // A reader looks each page up once, or passes over the tables once: a small cache serves it,
    // and the memory of the pages read is not kept.
    log_.database().execute("PRAGMA cache_size = -256", "opening");
    readAsCurrent(log_.database(), schemaVersionOf(log_.database()));
    Scheduling scheduling = meta_.schedulingUnder(asked);
    const bool kept = meta_.keptStatesFingerprint() == scheduling.fingerprint();
    log_.scheduleUnder(std::move(scheduling), kept);
}

void ReviewLog::bringUpToDate(const SchedulingSettings& asked, const CardNamer& namer) {
    // Known for one of this program's logs before anything is changed.
    schemaVersionOf(log_.database());
    prepareForWriting(log_.database());
    // In one transaction, so that two programs that open an old log at once never both bring it
    // up to date.
    log_.inTransaction([&] {
        const int version = schemaVersionOf(log_.database());
        corvalin::bringUpToDate(log_.database(), version);
        if (version == 1) store_.giveVersesToOldCards(namer);
        Scheduling asking = meta_.schedulingUnder(asked);
        const bool kept = meta_.keptStatesFingerprint() == asking.fingerprint();
        log_.scheduleUnder(std::move(asking), true);
        if (!kept) return store_.scheduleAllAfresh();
        if (version < kFirstSchemaWithRecentDays) store_.keepRecentDaysOfAll();
        // The settings asked are in force from now on.
        const std::optional<Scheduling> inForce = meta_.schedulingInForce();
        if (!inForce || inForce->fingerprint() != log_.fingerprint()) meta_.keepScheduling(log_.scheduling());
    });
    store_.takeUpGradesInTime();
}

void ReviewLog::keepFit(const WeightsFit& fit) {
    WeightsFit held = fit;
    // As keptFit() reads them back, so that the states are those of the weights read.
    held.weights = clampedWeights(fit.weights);
    const Scheduling before = log_.scheduling();
    try {
        log_.inTransaction([&] {
            meta_.keepFit(held);
            log_.scheduleUnder(meta_.schedulingUnder(before.settings()), true);
            store_.scheduleAllAfresh();
        });
    } catch (...) {
        log_.scheduleUnder(before, true);
        throw;
    }
}

}  // namespace corvalin
