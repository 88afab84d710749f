#pragma once

// The journals in a sync folder: a folder that the user's file-sync engine (Syncthing, Nextcloud,
// Dropbox, git) keeps the same on each of their machines. An SQLite log cannot live there: an
// engine copies whole files, and a database copied in the middle of a write, or changed on two
// machines at once, is torn or forked. So each machine appends the entries it gives, one line
// each (entryLine), to a journal of its own there, corvalin-<machine>.reviews, which no other
// machine ever writes and which it never rewrites; and each machine takes into its own log what
// is new in the journals of the others. Whatever the engine does to a journal (copies it half
// written, brings an older copy back, replaces it) costs at most a reading from its start: every
// entry has a uid, and one already in the log is not taken twice.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"
#include "progress/log/review_log.h"

namespace corvalin {

// A sync folder, and the name of this machine in it.
struct SyncFolder {
    std::filesystem::path folder;
    std::string machine;

    std::filesystem::path ownJournal() const;
};

// The names of the journals in the folder, this machine's among them, sorted. Throws Failure
// when the folder cannot be read.
std::vector<std::string> journalsIn(const std::filesystem::path& folder);

// Whether this machine's journal lacks entries that the log holds: some were given since it
// was last written, or the journal is gone or shorter than it was.
bool ownJournalIsBehind(const ReviewLog& log, const SyncFolder& sync);
// Appends to this machine's journal the entries given here that it lacks, in the order they
// were given, and syncs it; the log keeps how far it is written. The journal is locked while it
// is written, the log is not. Throws Failure when the journal cannot be written.
void writeOwnJournal(ReviewLog& log, const SyncFolder& sync);

// The journals of other machines among these that changed since the log last read them (all
// that are not empty, without a log).
std::vector<std::string> changedOtherJournals(const ReviewLog* log, const SyncFolder& sync,
                                              const std::vector<std::string>& journals);

// What taking in the other machines' journals did.
struct JournalIntake {
    int unreadable = 0;       // lines that are no entry, left out
    int othersTakenBack = 0;  // lines that take back a grade of a machine not the journal's, left out
    std::map<std::string, HeldBack, std::less<>> heldBack;  // grades dated in the future, by machine
    std::optional<Failure> problem;  // a journal that could not be read, left for the next time
};
// Takes into the log what is new in the journals of other machines among these, in one
// transaction (GradeIntake). A machine takes back only its own grades: a journal's line that
// takes back a grade of another machine is left out. Throws Failure when the log cannot be
// written.
JournalIntake readOtherJournals(ReviewLog& log, const SyncFolder& sync,
                                const std::vector<std::string>& journals);

}  // namespace corvalin
