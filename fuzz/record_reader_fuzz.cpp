// Any bytes at all, read as a pack: every counted record comes back whole, with the bytes the
// file holds kept exactly, and the editor's split of it always gives fields that write back as
// a well-formed record.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "packs/pak_file.h"
#include "packs/scripture_card.h"

namespace {

using namespace corvalin;

void check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

// One scratch file for the whole run, removed at once so that no run leaves it behind; the pack
// reopens it through the descriptor's name.
int scratchDescriptor() {
    static const int descriptor = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvalin-fuzz-XXXXXX").string();
        const int opened = ::mkstemp(pattern.data());
        check(opened >= 0 && ::unlink(pattern.c_str()) == 0);
        return opened;
    }();
    return descriptor;
}

std::string scratchPackName() { return "/proc/self/fd/" + std::to_string(scratchDescriptor()); }

void writeScratchPack(std::string_view bytes) {
    const int descriptor = scratchDescriptor();
    check(::ftruncate(descriptor, 0) == 0);
    for (off_t offset = 0; !bytes.empty();) {
        const ssize_t written = ::pwrite(descriptor, bytes.data(), bytes.size(), offset);
        check(written > 0);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
}

bool isSeparatorOffset(std::size_t offset) {
    for (std::size_t line = 1; line <= ScriptureCard::lineCount; ++line) {
        if (lineFieldOffset(line) == offset) {
            return true;
        }
    }
    return false;
}

// Separators at the start of every line field and nowhere else.
bool isWellFormed(std::string_view record) {
    for (std::size_t i = 0; i < record.size(); ++i) {
        if ((record[i] == ScriptureCard::lineSeparator) != isSeparatorOffset(i)) {
            return false;
        }
    }
    return record.size() == ScriptureCard::recordLength;
}

void checkRecord(std::string_view present, const std::string& record) {
    check(record.size() == ScriptureCard::recordLength);
    check(std::string_view(record).substr(0, present.size()) == present);
    for (std::size_t i = present.size(); i < record.size(); ++i) {
        check(record[i] == (isSeparatorOffset(i) ? ScriptureCard::lineSeparator : ' '));
    }
    const ScriptureCard card = ScriptureCard::fromRecord(record);
    check(card.toRecord() == record);

    const CardFields fields = cardFieldsFromRecord(record);
    check(fields[0].size() == ScriptureCard::referenceLength);
    for (std::size_t i = 1; i < cardFieldCount; ++i) {
        check(fields[i].size() == ScriptureCard::lineTextLength);
    }
    const std::string rewritten = cardRecordFromFields(fields);
    check(isWellFormed(rewritten));
    if (isWellFormed(record)) {
        // The editor's split and the fixed offsets agree on a sound card.
        check(fields[0] == card.reference);
        for (std::size_t line = 1; line <= ScriptureCard::lineCount; ++line) {
            check(fields[line] == shownLineText(card.lineFields[line - 1]));
        }
        check(rewritten == record);
    }
}

// The split fields, joined again by separators, give back the text (all of it when the split
// ran out of separators before it ran out of fields).
void checkSplit(std::string_view text, std::size_t fieldCount) {
    const auto fields = splitCardRecord(text, fieldCount);
    check(fields.size() <= fieldCount);
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        joined += (i == 0 ? "" : "\\") + fields[i];
    }
    if (fields.size() < fieldCount) {
        check(joined == text);
    } else if (!fields.empty()) {
        check(text.substr(0, joined.size()) == joined);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    writeScratchPack(input);
    checkSplit(input, size == 0 ? 7 : data[0] % 10);

    constexpr std::int64_t mostRecordsRead = ScriptureCard::maxCards + 1;
    try {
        PakFile pack = PakFile::openForReading(scratchPackName());
        const std::int64_t count = pack.cardCount();
        check(count == packCardCount(static_cast<std::int64_t>(size)));
        for (std::int64_t n = 1; n <= std::min(count, mostRecordsRead); ++n) {
            const std::size_t start = static_cast<std::size_t>(n - 1) * ScriptureCard::recordLength;
            const std::string_view present =
                start < input.size() ? input.substr(start, ScriptureCard::recordLength) : "";
            checkRecord(present, pack.readCardRecord(n));
        }
    } catch (const Failure&) {
        check(false);  // a readable regular file never fails
    }
    return 0;
}
