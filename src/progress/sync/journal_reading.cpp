#include "progress/sync/journal_reading.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "base/failure.h"
#include "base/text_hash.h"
#include "packs/posix_file.h"

namespace corvalin {
namespace {

// Read a piece at a time, so that a journal of any length takes little memory.
constexpr std::size_t kPiece = std::size_t{1} << 20;
// An entry is a few hundred bytes: a line longer than this is none, and is not kept in memory.
constexpr std::size_t kLongestLine = std::size_t{1} << 16;

Failure cannotRead(const std::filesystem::path& file, const std::error_code& error) {
    return journalFailure("cannot read", file, error);
}

JournalStamp stampOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

}  // namespace

std::uint64_t fingerprintBefore(int journal, std::uint64_t offset, std::error_code& error,
                                std::uint64_t covered) {
    const std::uint64_t start = offset - std::min(offset, covered);
    std::string bytes;
    error =
        posix::readAt(journal, bytes, static_cast<off_t>(start), static_cast<std::size_t>(offset - start));
    // A journal only ever grows, so any bytes but those read before tell it was replaced.
    return textHash(bytes);
}

std::string JournalMark::text() const {
    return std::to_string(offset) + ' ' + std::to_string(seen.size) + ' ' + std::to_string(seen.modified) +
           ' ' + std::to_string(fingerprint);
}

JournalMark JournalMark::ofText(std::string_view text) {
    JournalMark mark;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    const auto next = [&](auto& number) {
        while (at != end && *at == ' ') ++at;
        const auto [after, error] = std::from_chars(at, end, number);
        at = after;
        return error == std::errc();
    };
    if (!next(mark.offset) || !next(mark.seen.size) || !next(mark.seen.modified) || !next(mark.fingerprint) ||
        at != end) {
        return {};
    }
    return mark;
}

Failure journalFailure(const char* doing, const std::filesystem::path& file, const std::error_code& error) {
    return Failure(kindOfSystemError(error.value()), doing, file.string(), error.message(), error.value());
}

Result<OpenJournal> openJournal(const std::filesystem::path& file, int flags, mode_t mode,
                                const char* doing) {
    std::error_code error;
    OpenJournal open{posix::openFile(file.string(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, mode, error)};
    if (error.value() == ELOOP && (flags & O_NOFOLLOW) != 0)
        return Failure(FailureKind::NotAPack, doing, file.string(), "it is a symbolic link");
    if (error) return journalFailure(doing, file, error);
    if (::fstat(open.file.get(), &open.status) != 0) return journalFailure(doing, file, posix::lastError());
    if (!S_ISREG(open.status.st_mode)) {
        return Failure(FailureKind::NotAPack, doing, file.string(),
                       std::string("it is ") + posix::fileTypeName(open.status.st_mode));
    }
    return open;
}

std::optional<JournalStamp> journalStampOf(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return stampOf(status);
}

bool mayHoldNew(const JournalMark& mark, const JournalStamp& stamp) {
    return mark.seen == JournalStamp{} ? stamp.size > 0 : stamp != mark.seen;
}

Result<JournalMark> readNewLines(const std::filesystem::path& file, const JournalMark& mark,
                                 const std::function<void(std::string_view line)>& take) {
    Result<OpenJournal> opened = openJournal(file, O_RDONLY, 0, "cannot read");
    if (!opened) return opened.failure();
    const posix::FileDescriptor& journal = opened->file;
    std::error_code error;
    JournalMark next = mark;
    next.seen = stampOf(opened->status);
    const std::uint64_t size = next.seen.size;
    // Cut short, or replaced by the sync engine with what does not go on from what was read: read
    // again from the start, and what was taken in before is dropped as such.
    if (next.offset > size ||
        (next.offset > 0 && fingerprintBefore(journal.get(), next.offset, error) != next.fingerprint)) {
        next.offset = 0;
    }
    if (error) return cannotRead(file, error);
    std::string piece;
    std::string started;  // the start of a line that goes on in the next piece
    bool tooLong = false;
    for (std::uint64_t from = next.offset; from < size; from += piece.size()) {
        piece.clear();
        error = posix::readAt(journal.get(), piece, static_cast<off_t>(from),
                              static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - from)));
        if (error) return cannotRead(file, error);
        if (piece.empty()) break;
        std::size_t lineStart = 0;
        for (std::size_t end; (end = piece.find('\n', lineStart)) != std::string::npos; lineStart = end + 1) {
            const std::string_view rest(piece.data() + lineStart, end - lineStart);
            if (tooLong || started.size() + rest.size() > kLongestLine) {
                take({});
            } else if (started.empty()) {
                take(rest);
            } else {
                take(started.append(rest));
            }
            started.clear();
            tooLong = false;
            next.offset = from + end + 1;
        }
        const std::string_view unended(piece.data() + lineStart, piece.size() - lineStart);
        if (tooLong || started.size() + unended.size() > kLongestLine) {
            tooLong = true;
            started.clear();
        } else {
            started.append(unended);
        }
    }
    next.fingerprint = fingerprintBefore(journal.get(), next.offset, error);
    if (error) return cannotRead(file, error);
    return next;
}

}  // namespace corvalin
