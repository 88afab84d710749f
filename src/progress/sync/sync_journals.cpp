#include "progress/sync/sync_journals.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <system_error>

#include "packs/folder_contents.h"
#include "packs/pack_lock.h"
#include "packs/posix_file.h"
#include "progress/log/review_line.h"
#include "progress/sync/journal_reading.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJournalPrefix = "corvalin-";
constexpr std::string_view kJournalSuffix = ".reviews";
// What the log keeps: how far this machine's journal is written, how far each other one is read.
constexpr std::string_view kWrittenMeta = "journal written";
constexpr std::string_view kReadMeta = "journal read ";
// Entries are read from the log this many at a time.
constexpr int kEntriesAtOnce = 1000;
// Another program of this machine appending to the journal holds it for as long as its disk takes.
constexpr auto kJournalPatience = std::chrono::seconds(5);
// Ends a line that a killed program left without its end, so that it is read as no entry (an
// escape that is none, whatever half of an escape the line ended in) rather than run into the
// line written after it.
constexpr std::string_view kTornLineEnd = "\\~\\~\n";

// The bytes before the end of what this machine wrote that its mark's fingerprint covers: the
// whole of its last line, uid and all, or more, so that another machine's journal of this name
// ends otherwise even when its last line names the same card in the same pack.
constexpr std::uint64_t kWrittenFingerprinted = 1024;

// A journal of this machine's name that another machine writes too: kept by its name, so that
// this machine stops writing it until it is given a name of its own.
constexpr std::string_view kSharedMeta = "journal shared";

// How far this machine's journal is written: its entries through `through`, its size then, and
// the fingerprint of its last bytes (0 when a program before kept none).
struct WrittenMark {
    std::int64_t through = 0;
    std::uint64_t size = 0;
    std::uint64_t fingerprint = 0;

    std::string text() const {
        return std::to_string(through) + ' ' + std::to_string(size) + ' ' + std::to_string(fingerprint);
    }
    static WrittenMark of(const ReviewLog& log) {
        const std::string text = log.meta().value(std::string(kWrittenMeta)).value_or("");
        WrittenMark mark;
        const char* const end = text.data() + text.size();
        const auto [afterThrough, first] = std::from_chars(text.data(), end, mark.through);
        if (first != std::errc() || afterThrough == end || *afterThrough != ' ') return {};
        const auto [afterSize, second] = std::from_chars(afterThrough + 1, end, mark.size);
        if (second != std::errc()) return {};
        if (afterSize == end) return mark;
        if (*afterSize != ' ') return {};
        const auto [afterPrint, third] = std::from_chars(afterSize + 1, end, mark.fingerprint);
        if (third != std::errc() || afterPrint != end) return {};
        return mark;
    }
};

Failure sharedJournal(const fs::path& journal, std::string_view machine) {
    return Failure(FailureKind::PermissionDenied, "cannot write", journal.string(),
                   "another machine writes it too, as " + std::string(machine) +
                       ": give this machine a name of its own with CORVALIN_DEVICE");
}

// Whether the journal holds an entry this log never gave nor took in: then another machine of the
// same name writes it (a copy of the log, or a name given twice).
bool holdsAnotherMachinesEntries(const ReviewLog& log, const fs::path& path) {
    bool foreign = false;
    const Result<JournalMark> read = readNewLines(path, {}, [&](std::string_view line) {
        const std::optional<LogEntry> entry = entryOfLine(line);
        if (foreign || !entry) return;
        const auto* review = std::get_if<Review>(&*entry);
        foreign = !log.reader().knowsUid(review != nullptr ? review->uid : std::get<Withdrawal>(*entry).uid);
    });
    if (!read) throw read.failure();
    return foreign;
}

Failure cannotWrite(const fs::path& journal, const std::error_code& error) {
    return journalFailure("cannot write", journal, error);
}

// The machine whose journal this is, by its name: corvalin-<machine>.reviews.
std::string_view machineOfJournal(std::string_view journal) {
    return journal.substr(kJournalPrefix.size(),
                          journal.size() - kJournalPrefix.size() - kJournalSuffix.size());
}

JournalMark readMarkOf(const ReviewLog& log, const std::string& journal) {
    return JournalMark::ofText(log.meta().value(std::string(kReadMeta) + journal).value_or(""));
}

}  // namespace

fs::path SyncFolder::ownJournal() const {
    return folder / (std::string(kJournalPrefix) + machine + std::string(kJournalSuffix));
}

std::vector<std::string> journalsIn(const fs::path& folder) {
    std::error_code error;
    const std::vector<DirectoryEntry> entries = matchingEntries(
        folder.string(), std::string(kJournalPrefix) + "*" + std::string(kJournalSuffix), error);
    if (error) {
        throw Failure(kindOfSystemError(error.value()), "cannot read", folder.string(), error.message(),
                      error.value());
    }
    std::vector<std::string> journals;
    for (const DirectoryEntry& entry : entries) {
        if (!entry.isDirectory) journals.push_back(entry.name);
    }
    return journals;
}

bool ownJournalIsBehind(const ReviewLog& log, const SyncFolder& sync) {
    const WrittenMark mark = WrittenMark::of(log);
    if (log.reader().lastOwnEntry() > mark.through) return true;
    if (mark.size == 0) return false;
    // Shorter: an older copy, or gone; longer, or other bytes: written by another machine of the
    // same name, or replaced.
    const Result<OpenJournal> opened = openJournal(sync.ownJournal(), O_RDONLY, 0, "cannot read");
    if (!opened || static_cast<std::uint64_t>(opened->status.st_size) != mark.size) return true;
    std::error_code error;
    return mark.fingerprint != 0 &&
           fingerprintBefore(opened->file.get(), mark.size, error, kWrittenFingerprinted) != mark.fingerprint;
}

void writeOwnJournal(ReviewLog& log, const SyncFolder& sync) {
    const fs::path path = sync.ownJournal();
    // Never through a link a sync engine brought in: the grades would go wherever it points.
    const OpenJournal opened =
        openJournal(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW, 0666, "cannot write").orThrow();
    const posix::FileDescriptor& journal = opened.file;
    // Two programs of this machine never append at once. The lock is the journal's own, not the
    // log's, so that no grade waits while the journal goes to a disk that may be slow.
    std::chrono::milliseconds patienceLeft = kJournalPatience;
    std::error_code error =
        lockOpenFile(journal.get(), patienceLeft, [&] { return log.database().stopped(); });
    if (error) throw cannotWrite(path, error);
    struct stat status {};
    if (::fstat(journal.get(), &status) != 0) throw cannotWrite(path, posix::lastError());
    if (log.meta().value(std::string(kSharedMeta)) == sync.machine) throw sharedJournal(path, sync.machine);
    // Read now that the journal is held: another program may have written it meanwhile.
    log.store().giveUidsToOldGrades(sync.machine);
    const WrittenMark before = WrittenMark::of(log);
    WrittenMark mark = before;
    auto size = static_cast<std::uint64_t>(status.st_size);
    const std::uint64_t fingerprint =
        fingerprintBefore(journal.get(), std::min(size, before.size), error, kWrittenFingerprinted);
    if (error) throw cannotWrite(path, error);
    if (size != before.size || (before.fingerprint != 0 && fingerprint != before.fingerprint)) {
        // Not as this machine left it: grown, cut short, or replaced.
        if (holdsAnotherMachinesEntries(log, path)) {
            log.meta().keep(std::string(kSharedMeta), sync.machine);
            throw sharedJournal(path, sync.machine);
        }
        // Gone, cut short, or an older copy brought back by the engine: written again whole; the
        // other machines drop what they hold already.
        if (size < mark.size) mark.through = 0;
    }
    std::string lines;
    if (size > 0) {
        std::string last;
        error = posix::readAt(journal.get(), last, static_cast<off_t>(size - 1), 1);
        if (error) throw cannotWrite(path, error);
        if (last != "\n") lines = kTornLineEnd;
    }
    for (;;) {
        const OwnEntries next = log.reader().ownEntriesAfter(mark.through, kEntriesAtOnce);
        if (next.through == mark.through) break;
        for (const LogEntry& entry : next.entries) lines += entryLine(entry) + '\n';
        error = posix::writeAll(journal.get(), lines);
        if (error) throw cannotWrite(path, error);
        size += lines.size();
        lines.clear();
        mark.through = next.through;
    }
    if (size != before.size) {
        error = posix::syncData(journal.get());
        if (error) throw cannotWrite(path, error);
    }
    mark.size = size;
    mark.fingerprint = fingerprintBefore(journal.get(), size, error, kWrittenFingerprinted);
    if (error) throw cannotWrite(path, error);
    if (mark.through != before.through || mark.size != before.size || mark.fingerprint != before.fingerprint)
        log.meta().keep(std::string(kWrittenMeta), mark.text());
}

std::vector<std::string> changedOtherJournals(const ReviewLog* log, const SyncFolder& sync,
                                              const std::vector<std::string>& journals) {
    const std::string own = sync.ownJournal().filename().string();
    // A log made again (after a reinstall) takes this machine's grades back from its journal.
    const bool madeAgain = log == nullptr || log->reader().holdsNoGrades();
    std::vector<std::string> changed;
    for (const std::string& journal : journals) {
        if (journal == own && !madeAgain) continue;
        const std::optional<JournalStamp> stamp = journalStampOf(sync.folder / journal);
        if (stamp && mayHoldNew(log ? readMarkOf(*log, journal) : JournalMark{}, *stamp))
            changed.push_back(journal);
    }
    return changed;
}

JournalIntake readOtherJournals(ReviewLog& log, const SyncFolder& sync,
                                const std::vector<std::string>& journals) {
    JournalIntake intake;
    log.inTransaction([&] {
        GradeIntake grades(log.store());
        for (const std::string& journal : changedOtherJournals(&log, sync, journals)) {
            const std::string_view machine = machineOfJournal(journal);
            const Result<JournalMark> read =
                readNewLines(sync.folder / journal, readMarkOf(log, journal), [&](std::string_view line) {
                    const std::optional<LogEntry> entry = entryOfLine(line);
                    const Review* review = entry ? std::get_if<Review>(&*entry) : nullptr;
                    if (!entry || (review != nullptr && !isSoundReview(*review))) {
                        ++intake.unreadable;
                        return;
                    }
                    if (const auto* withdrawal = std::get_if<Withdrawal>(&*entry);
                        withdrawal != nullptr && machineOfUid(withdrawal->uid) != machine) {
                        ++intake.othersTakenBack;
                        return;
                    }
                    grades.take(*entry);
                });
            // What was taken in of a journal that could not be read to its end is taken in once.
            if (!read) {
                intake.problem = read.failure();
                continue;
            }
            log.meta().keep(std::string(kReadMeta) + journal, read->text());
        }
        grades.finish();
        intake.heldBack = grades.heldBack();
    });
    return intake;
}

}  // namespace corvalin
