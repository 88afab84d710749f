#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/failure.h"
#include "progress/log/card_identity.h"
#include "progress/log/log_settings.h"
#include "progress/sync/sync_settings.h"

namespace corvalin {

// A review log that shares its grades through a sync folder (sync_journals.h).
struct SyncedLog {
    std::filesystem::path database;
    SchedulingSettings scheduling;  // asked of the log
    VerseNamer namer;
    std::string device;  // this machine's name as the settings give it; empty: the log's own
    std::filesystem::path folder;
};

// Brings the log and the sync folder up to date with each other: appends to this machine's
// journal what it lacks, and takes into the log what is new in the journals of the other
// machines, their cards scheduled afresh. When nothing is new, it only looks at the folder and
// the log, and writes nothing. Gives what the user is to be told, a sentence each without the
// program's name: the folder cannot be read or written (the log then serves alone, and the
// journal is written once the folder is back), the log may only be read or its disk is full (the
// log then serves as it is), lines of journals that are no entry. Throws Failure when the log
// cannot be read or written otherwise.
std::vector<std::string> mergeSyncedGrades(const SyncedLog& log);
// The same for the log and sync folder of the settings of a run (before due, stats, today, a
// drill): nothing at all when they name no sync folder.
std::vector<std::string> mergeSyncedGrades(const LogSettings& log, const SyncSettings& sync,
                                           const VerseNamer& namer);

// What the user is told when the sync folder cannot be used: "grades are not synced: ...".
std::string notSyncedNotice(const Failure& why);

}  // namespace corvalin
