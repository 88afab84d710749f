#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "packs/posix_file.h"

namespace corvalin {

// One pack file open for record access. Every failure is thrown as a Failure whose text names
// the step and the file.
//
// Other programs may work on the same pack at the same time (another corvalin, an import).
// Every write therefore takes the pack's lock, works on the file that the name leads to at
// that moment, and replaces it whole, so that no confirmed card of either program is lost.
class PakFile {
public:
    PakFile() = default;  // not open
    PakFile(PakFile&& other) noexcept = default;
    PakFile& operator=(PakFile&& other) noexcept = default;
    PakFile(const PakFile&) = delete;
    PakFile& operator=(const PakFile&) = delete;

    // Opens the file of exactly this name to read its cards; never creates one. Only a regular
    // file is a pack: anything else is refused (NotAPack) without waiting on it. A name that
    // does not exist fails with FileNotFound; a dangling link or a missing folder with
    // PathNotFound.
    static PakFile openForReading(const std::string& name);

    enum class IfMissing { Fail, Create };
    // Opens the pack to change it. A pack that may only be read is refused (PermissionDenied)
    // before anything is typed for it. With IfMissing::Create a name that does not exist is
    // created, and only then: created() tells.
    static PakFile openForWriting(const std::string& name, IfMissing ifMissing);

    bool isOpen() const { return static_cast<bool>(file_); }
    const std::string& name() const { return name_; }
    // Whether this open made the file.
    bool created() const { return created_; }

    std::int64_t byteLength() const;
    // packCardCount of the length as it is now.
    std::int64_t cardCount() const;

    // Record n (from 1), always whole: bytes the file lacks are completed with blanks and the
    // separators of the fields they belong to. A pack opened for writing is read from the file
    // that its name leads to now, so that what is shown is what the next write works on.
    std::string readCardRecord(std::int64_t n);

    // Writes a whole record after the last card of the pack as it is now on the disk (another
    // program may have added cards since it was opened) and waits until it is on the disk.
    // Returns the new card's number. Throws PackFull when the pack holds as many cards as a
    // pack can.
    std::int64_t appendCard(const std::string& record);
    // The same for several records at once: all of them or, when they would take the pack past
    // the most it holds (PackFull), none. Returns the first new card's number.
    std::int64_t appendCards(std::span<const std::string> records);
    // Writes a whole record as card n, provided card n still holds `before` (the record as it
    // was read); otherwise throws PackChanged and writes nothing.
    void replaceCard(std::int64_t n, std::string_view before, const std::string& record);

    void close() noexcept;
    // Closes the pack; when this open created it, it is still the file of that name and it is
    // still empty, deletes it. Returns whether it was deleted.
    bool closeAndDeleteIfCreatedEmpty();

private:
    PakFile(posix::FileDescriptor file, std::string name, bool writable, bool created);
    int descriptor() const;
    // Opens again the file the name leads to, when another program has put a new one there.
    void followName();
    // Reads the pack as the name leads to it now, locked; applies `change` to its bytes and
    // writes them back whole. `change` throws to write nothing.
    template <typename Change>
    void rewrite(std::string_view step, Change&& change);
    [[noreturn]] void fail(FailureKind kind, std::string_view step, std::string cause, int error = 0) const;

    posix::FileDescriptor file_;
    std::string name_;
    bool writable_ = false;
    bool created_ = false;
};

}  // namespace corvalin
