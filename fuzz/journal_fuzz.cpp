// Any bytes as a journal of another machine: reading it never crashes; every line handed over is
// whole and ends nowhere past the mark; an entry read from a line is one this program could have
// written (grade and direction in range, valid UTF-8), whose own line reads back as the same
// entry; and reading again from the mark given finds nothing new.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/utf8.h"
#include "progress/log/review_line.h"
#include "progress/sync/journal_reading.h"

namespace {

using namespace corvalin;

bool sameEntry(const LogEntry& a, const LogEntry& b) {
    if (a.index() != b.index()) return false;
    if (const auto* withdrawal = std::get_if<Withdrawal>(&a))
        return withdrawal->uid == std::get<Withdrawal>(b).uid;
    const Review& x = std::get<Review>(a);
    const Review& y = std::get<Review>(b);
    return x.uid == y.uid && x.time == y.time && x.rating == y.rating && x.grade == y.grade &&
           x.direction == y.direction && x.mode == y.mode && x.card.key == y.card.key &&
           x.card.name == y.card.name && x.pack == y.pack;
}

void checkLine(std::string_view line) {
    if (line.find('\n') != std::string_view::npos) std::abort();
    const std::optional<LogEntry> entry = entryOfLine(line);
    if (!entry) return;
    if (const auto* review = std::get_if<Review>(&*entry)) {
        if (!numberWithin(static_cast<int>(review->grade), Grade::Known, Grade::InstantReview) ||
            !numberWithin(static_cast<int>(review->direction), DrillDirection::ReferenceToVerse,
                          DrillDirection::VerseToReference) ||
            !isUtf8(review->uid) || !isUtf8(review->card.key) || !isUtf8(review->card.name) ||
            !isUtf8(review->pack))
            std::abort();
    }
    const std::optional<LogEntry> again = entryOfLine(entryLine(*entry));
    if (!again || !sameEntry(*entry, *again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file in memory, read by its path as a journal in the sync folder is.
    const int file = ::memfd_create("journal", MFD_CLOEXEC);
    if (file < 0) return 0;
    if (::write(file, data, size) != static_cast<ssize_t>(size)) {
        ::close(file);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    std::uint64_t lines = 0;
    const Result<JournalMark> mark = readNewLines(path, {}, [&](std::string_view line) {
        ++lines;
        checkLine(line);
    });
    if (!mark || mark->offset > size || lines > size) std::abort();
    const Result<JournalMark> again = readNewLines(path, *mark, [](std::string_view) { std::abort(); });
    if (!again || again->offset != mark->offset) std::abort();
    ::close(file);
    return 0;
}
