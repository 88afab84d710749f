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

// How far this machine's journal is written: its entries through `through`, and its size then.
struct WrittenMark {
    std::int64_t through = 0;
    std::uint64_t size = 0;

    std::string text() const { return std::to_string(through) + ' ' + std::to_string(size); }
    static WrittenMark of(const ReviewLog& log) {
        const std::string text = log.meta().value(std::string(kWrittenMeta)).value_or("");
        WrittenMark mark;
        const char* const end = text.data() + text.size();
        const auto [afterThrough, first] = std::from_chars(text.data(), end, mark.through);
        if (first != std::errc() || afterThrough == end || *afterThrough != ' ') return {};
        const auto [afterSize, second] = std::from_chars(afterThrough + 1, end, mark.size);
        if (second != std::errc() || afterSize != end) return {};
        return mark;
    }
};

Failure cannotWrite(const fs::path& journal, const std::error_code& error) {
    return journalFailure("cannot write", journal, error);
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
    const std::optional<JournalStamp> stamp = journalStampOf(sync.ownJournal());
    return !stamp || stamp->size < mark.size;
}

void writeOwnJournal(ReviewLog& log, const SyncFolder& sync) {
    const fs::path path = sync.ownJournal();
    const OpenJournal opened = openJournal(path, O_RDWR | O_APPEND | O_CREAT, 0666, "cannot write").orThrow();
    const posix::FileDescriptor& journal = opened.file;
    // Two programs of this machine never append at once. The lock is the journal's own, not the
    // log's, so that no grade waits while the journal goes to a disk that may be slow.
    std::chrono::milliseconds patienceLeft = kJournalPatience;
    std::error_code error =
        lockOpenFile(journal.get(), patienceLeft, [&] { return log.database().stopped(); });
    if (error) throw cannotWrite(path, error);
    struct stat status {};
    if (::fstat(journal.get(), &status) != 0) throw cannotWrite(path, posix::lastError());
    // Read now that the journal is held: another program may have written it meanwhile.
    log.store().giveUidsToOldGrades(sync.machine);
    const WrittenMark before = WrittenMark::of(log);
    WrittenMark mark = before;
    auto size = static_cast<std::uint64_t>(status.st_size);
    // Gone, cut short, or an older copy brought back by the engine: written again whole; the
    // other machines drop what they hold already.
    if (size < mark.size) mark.through = 0;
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
    if (mark.through != before.through || mark.size != before.size)
        log.meta().keep(std::string(kWrittenMeta), mark.text());
}

std::vector<std::string> changedOtherJournals(const ReviewLog* log, const SyncFolder& sync,
                                              const std::vector<std::string>& journals) {
    const std::string own = sync.ownJournal().filename().string();
    std::vector<std::string> changed;
    for (const std::string& journal : journals) {
        if (journal == own) continue;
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
            const Result<JournalMark> read =
                readNewLines(sync.folder / journal, readMarkOf(log, journal), [&](std::string_view line) {
                    const std::optional<LogEntry> entry = entryOfLine(line);
                    const Review* review = entry ? std::get_if<Review>(&*entry) : nullptr;
                    if (!entry || (review != nullptr && !isSoundReview(*review))) {
                        ++intake.unreadable;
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
    });
    return intake;
}

}  // namespace corvalin
