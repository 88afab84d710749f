#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/failure.h"

namespace corvalin {

// One pack file open for record access. Every failure is thrown as a Failure whose text names
// the step and the file.
class PakFile {
public:
    PakFile() = default;  // not open
    PakFile(PakFile&& other) noexcept;
    PakFile& operator=(PakFile&& other) noexcept;
    PakFile(const PakFile&) = delete;
    PakFile& operator=(const PakFile&) = delete;
    ~PakFile();

    // Opens the file of exactly this name for reading and writing records, creating it empty
    // when there is none. Only a regular file is a pack: anything else is refused as a bad
    // name without waiting on it. A pack that may not be written is opened for reading only,
    // so it can still be drilled. Failures carry `operation`.
    static PakFile open(const std::string& name, FailingOperation operation);

    bool isOpen() const { return descriptor_ >= 0; }
    const std::string& name() const { return name_; }

    std::int64_t byteLength() const;
    // packCardCount of the length as it is now.
    std::int64_t cardCount() const;

    // Record n (from 1), always whole: bytes the file lacks are completed with blanks and the
    // separators of the fields they belong to.
    std::string readCardRecord(std::int64_t n) const;
    // Writes a whole record as record n (from 1 to cardCount() + 1) and waits until it is on
    // the disk. The pack is replaced as a whole (a new file renamed over it), so a kill at any
    // moment leaves every record old or new; a write that fails leaves the file as it was.
    void writeCardRecord(std::int64_t n, const std::string& record);

    void close() noexcept;
    // Closes the pack; when it is empty and its name still names this very file, deletes it.
    // Returns whether it was deleted. Throws Failure(DeleteEmptyPack) when it cannot be.
    bool closeAndDeleteIfEmpty();

private:
    PakFile(int descriptor, std::string name, bool writable);
    int descriptor() const;
    std::string readAll() const;
    // Writes the contents to a new file beside the pack and renames it into the pack's place.
    // Returns false, changing nothing, where that cannot keep the pack what it is (a pack with
    // other hard links, a folder that takes no new file).
    bool replaceContents(const std::string& contents, const std::function<void(int)>& fail);

    int descriptor_ = -1;
    std::string name_;
    bool writable_ = false;
};

}  // namespace corvalin
