#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "packs/posix_file.h"

namespace corvalin {

// What a journal file looked like: enough to tell at a glance, by a stat, that it has not changed.
struct JournalStamp {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970

    bool operator==(const JournalStamp&) const = default;
};

// How far another machine's journal has been read. Its whole lines up to `offset` are taken in;
// `seen` is the file as it was then; `fingerprint` is that of the bytes just before `offset`, so
// that a journal the sync engine cut short, or replaced by one that does not go on from what was
// read, is read again from its start.
struct JournalMark {
    std::uint64_t offset = 0;
    JournalStamp seen;
    std::uint64_t fingerprint = 0;

    // As the log keeps it, and back: a text that is none is a journal not read yet.
    std::string text() const;
    static JournalMark ofText(std::string_view text);
};

// A journal open, with what it looked like when opened.
struct OpenJournal {
    posix::FileDescriptor file;
    struct stat status {};
};

// Opens a journal with these flags, without waiting (a FIFO put in its place is not waited on),
// and refuses what is no regular file, and a symbolic link with O_NOFOLLOW. Fails as `doing` it: "cannot
// read", "cannot write".
Result<OpenJournal> openJournal(const std::filesystem::path& file, int flags, mode_t mode, const char* doing);
// The failure of `doing` a journal, for this system error.
Failure journalFailure(const char* doing, const std::filesystem::path& file, const std::error_code& error);

// The fingerprint of the `bytes` of an open journal just before `offset`: by default, as much as
// a JournalMark covers.
std::uint64_t fingerprintBefore(int journal, std::uint64_t offset, std::error_code& error,
                                std::uint64_t bytes = 64);

// The stamp of the file, or nothing when it is not there or not a regular file.
std::optional<JournalStamp> journalStampOf(const std::filesystem::path& file);

// Whether the journal may hold what was not read: it changed since the mark, or, never read, it
// is not empty.
bool mayHoldNew(const JournalMark& mark, const JournalStamp& stamp);

// Hands each whole line of the journal after the mark to `take`, without its line end, and gives
// the mark after the last. A last line without its end (a journal caught in the middle of a write)
// is left for the next time; a line too long to be an entry is handed over empty. Fails when the
// file cannot be read; what `take` throws goes through.
Result<JournalMark> readNewLines(const std::filesystem::path& file, const JournalMark& mark,
                                 const std::function<void(std::string_view line)>& take);

}  // namespace corvalin
