/*
 * Merges the review log with a sync folder's journals in two stages. A first look opens the log
 * read-only and compares it with the journals; only when that finds something new is the log
 * opened for writing, the other machines' journals taken in and this machine's own appended to.
 * The entry point for a run's settings only builds the SyncedLog and hands it to the other. An
 * unreadable folder, or a log that may not be written, comes back as a sentence for the user
 * rather than as an exception.
 */
#include "progress/sync/synced_grades.h"

#include <optional>
#include <system_error>

#include "progress/log/local_time.h"
#include "progress/log/review_log.h"
#include "progress/sync/device_name.h"
#include "progress/sync/sync_journals.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// The count picks both noun and verb: 1 gives "1 line ... is", 3 gives "3 lines ... are". Callers
// pass no 0.
std::string unreadableLines(int count, const fs::path& folder) {
    return std::to_string(count) + (count == 1 ? " line" : " lines") +
           " of the other machines' journals in " + folder.string() + (count == 1 ? " is" : " are") +
           " no grade this program can read, left out";
}

std::string othersTakenBack(int count, const fs::path& folder) {
    return std::to_string(count) + (count == 1 ? " line" : " lines") + " of the journals in " +
           folder.string() + (count == 1 ? " takes" : " take") +
           " back a grade of another machine, left out: a machine takes back only its own grades";
}

std::string heldBackGrades(const std::string& machine, const HeldBack& held) {
    return std::to_string(held.grades) + (held.grades == 1 ? " grade from " : " grades from ") + machine +
           (held.grades == 1 ? " is" : " are") + " dated in the future (" +
           localTimeText(held.earliest).substr(0, 10) + "): its clock is wrong";
}

// Whether there is anything to merge, by a look at the folder and at the log as it is.
bool mayMerge(const SyncedLog& place, const std::vector<std::string>& journals) {
    std::error_code error;
    std::optional<ReviewLog> log;
    // With an error code, exists does not throw: a database that is missing or cannot be looked at
    // leaves `log` empty, and each journal then counts as never read.
    if (fs::exists(place.database, error))
        log.emplace(place.database, ReviewLog::Access::ReadOnly, place.scheduling);
    SyncFolder sync{place.folder, place.device};
    // A read-only log cannot be given a name here, so only one it already keeps can stand in for
    // an empty setting.
    if (sync.machine.empty() && log) sync.machine = log->meta().keptDeviceName().value_or("");
    // A log that names no machine yet has written no journal.
    if (log && (sync.machine.empty() ? log->reader().lastOwnEntry() != 0 : ownJournalIsBehind(*log, sync)))
        return true;
    return !changedOtherJournals(log ? &*log : nullptr, sync, journals).empty();
}

}  // namespace

std::vector<std::string> mergeSyncedGrades(const SyncedLog& place) {
    std::vector<std::string> journals;
    try {
        journals = journalsIn(place.folder);
    } catch (const Failure& unreachable) {
        return {notSyncedNotice(unreachable)};
    }
    // Returning before the log is opened for writing keeps a run with nothing new free of writes.
    if (!mayMerge(place, journals)) return {};
    std::optional<ReviewLog> opened;
    try {
        opened.emplace(place.database, ReviewLog::Access::ReadWrite, place.scheduling,
                       CardNamer(place.namer));
    } catch (const Failure& unwritable) {
        // A log that may only be read, or a full disk: what it holds is read all the same.
        if (unwritable.kind() != FailureKind::PermissionDenied && unwritable.kind() != FailureKind::DiskFull)
            throw;
        // This also skips writing the own journal, since that needs marks kept in the log.
        return {"the grades of the other machines in " + place.folder.string() +
                " are not taken in: " + unwritable.what()};
    }
    ReviewLog& log = *opened;
    const std::string kept = log.meta().deviceName(place.device.empty() ? newDeviceName() : place.device);
    // A name from the settings wins over the kept one, and it decides which journal is this
    // machine's.
    const SyncFolder sync{place.folder, place.device.empty() ? kept : place.device};
    std::vector<std::string> notices;
    // Read first: a log made again takes its own journal back before it writes to it.
    const JournalIntake intake = readOtherJournals(log, sync, journals);
    try {
        // Asked again because the first look may have said yes for the other journals alone. A
        // failure here becomes a notice, and what was taken in above stays in the log.
        if (ownJournalIsBehind(log, sync)) writeOwnJournal(log, sync);
    } catch (const Failure& unwritable) {
        notices.push_back(notSyncedNotice(unwritable));
    }
    if (intake.problem) notices.push_back(notSyncedNotice(*intake.problem));
    if (intake.unreadable > 0) notices.push_back(unreadableLines(intake.unreadable, place.folder));
    if (intake.othersTakenBack > 0) notices.push_back(othersTakenBack(intake.othersTakenBack, place.folder));
    for (const auto& [machine, held] : intake.heldBack) notices.push_back(heldBackGrades(machine, held));
    return notices;
}

std::string notSyncedNotice(const Failure& why) {
    return "grades are not synced: " + std::string(why.what());
}

std::vector<std::string> mergeSyncedGrades(const LogSettings& log, const SyncSettings& sync,
                                           const VerseNamer& namer) {
    if (!sync.folder || !log.database) return {};
    // The fields are filled by position, and a path and a string convert to each other on POSIX,
    // so swapping the last two would still compile.
    return mergeSyncedGrades(SyncedLog{*log.database, log.scheduling, namer, sync.device, *sync.folder});
}

}  // namespace corvalin
