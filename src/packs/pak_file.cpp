// Pack files, as the loader, the editor and the commands share them.
//
// Notes on what always holds:
//
//  1. A pack is a file of whole 441-byte records and nothing else. The program never leaves a
//     part-written record behind: a pack is replaced whole (a new file beside it, synced, then
//     renamed over it, then the folder synced), or, where it has other hard links or its folder
//     takes no new file, written in place from the first changed byte and cut back to its old
//     length when that write fails.
//
//  2. Another program may change the pack at any moment (a second corvalin, an import, a sync
//     engine). So every write takes the pack's advisory lock (flock, LockedFile) on the file
//     that the name leads to *then*, reads the pack as it is then, applies its change to those
//     bytes and writes the result: an append goes after the pack's current last card, a
//     correction only where its card still holds what was read (else PackChanged, and nothing
//     is written). No confirmed card of either program is lost.
//
//  3. A pack opened for writing follows its name: after another program replaced the file,
//     reads come from the new file (followName), so what is shown is what the next write works
//     on. A pack opened for reading keeps the file it opened.
//
//  4. Opening never waits and never creates by accident: names are opened O_NONBLOCK so that a
//     FIFO or a device is refused (NotAPack) instead of waited on; a new pack is made only with
//     IfMissing::Create, exclusively (O_EXCL), so a dangling link never makes a file elsewhere
//     and a file another program made at the same moment is never taken for ours.
//
//  5. Only the editor's own new, still empty file is ever deleted (closeAndDeleteIfCreatedEmpty),
//     and only while the name still leads to that very file, under the lock. An empty pack
//     that was there before stays, whoever named it.
//
// The life of an open pack:
//
//     openForReading ──> reading (readCardRecord) ──> close
//     openForWriting ──> reading / appendCards / replaceCard (each: lock, read, change, replace)
//                    ──> close, or closeAndDeleteIfCreatedEmpty
//
// Every failure is a Failure naming the step and the file; where the program goes on is for
// the caller's recovery rule to say.

#include "packs/pak_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>

#include "packs/pack_lock.h"
#include "packs/scripture_card.h"

namespace corvalin {

namespace {

constexpr auto recordBytes = static_cast<std::int64_t>(ScriptureCard::recordLength);
// Never wait on a FIFO or a device while finding out that it is not a pack.
constexpr int probeFlags = O_NONBLOCK | O_NOCTTY;
constexpr std::int64_t highestRecordNumber = std::numeric_limits<off_t>::max() / recordBytes;

std::string errorText(int error) { return std::generic_category().message(error); }

std::string cardStep(std::string_view verb, std::int64_t n) {
    return std::string(verb) + " card " + std::to_string(n) + " of pack";
}

bool mayOnlyBeRead(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

// Why a name could not be opened, as the kind that decides where the program goes on and a
// cause a person can act on.
[[noreturn]] void throwOpenFailure(int error, const std::string& name, bool forWriting) {
    constexpr const char* step = "opening pack";
    struct stat link {};
    switch (error) {
    case ENOENT:
        if (::lstat(name.c_str(), &link) == 0) {
            throw Failure(FailureKind::PathNotFound, step, name, "it is a link to a file that is not there",
                          error);
        }
        if (!posix::nameExists(posix::folderOf(name))) {
            throw Failure(FailureKind::PathNotFound, step, name,
                          "there is no folder " + posix::folderOf(name), error);
        }
        throw Failure(FailureKind::FileNotFound, step, name, "there is no such pack", error);
    case ENOTDIR:
        throw Failure(FailureKind::PathNotFound, step, name, "a part of the path is not a folder", error);
    case EISDIR: throw Failure(FailureKind::NotAPack, step, name, "it is a folder, not a pack file", error);
    case ENXIO:  // a socket, or a device without a driver
    case ENODEV: throw Failure(FailureKind::NotAPack, step, name, "it is not a pack file", error);
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: throw Failure(FailureKind::BadFileName, step, name, errorText(error), error);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        throw Failure(
            FailureKind::PermissionDenied, step, name,
            forWriting && posix::nameExists(name) ? "it may only be read, not changed" : "permission denied",
            error);
    case ENOSPC:
    case EDQUOT: throw Failure(FailureKind::DiskFull, step, name, errorText(error), error);
    default: throw Failure(FailureKind::DeviceIoError, step, name, errorText(error), error);
    }
}

// Checks that the open file is a pack file and lets it block again, as a regular file does.
void checkIsPack(const posix::FileDescriptor& file, const std::string& name) {
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        const int error = errno;
        throw Failure(FailureKind::DeviceIoError, "opening pack", name, errorText(error), error);
    }
    if (!S_ISREG(status.st_mode)) {
        throw Failure(FailureKind::NotAPack, "opening pack", name,
                      std::string("it is ") + posix::fileTypeName(status.st_mode) + ", not a pack file");
    }
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        throw Failure(FailureKind::DeviceIoError, "opening pack", name, errorText(error), error);
    }
}

void checkName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) {
        throw Failure(FailureKind::BadFileName, "opening pack", name, "not a usable file name");
    }
}

std::string readAllOf(int descriptor, std::int64_t length, const std::string& name) {
    std::string contents;
    if (const std::error_code error =
            posix::readAt(descriptor, contents, 0, static_cast<std::size_t>(length))) {
        throw Failure(FailureKind::DeviceIoError, "reading pack", name, error.message(), error.value());
    }
    return contents;
}

}  // namespace

PakFile::PakFile(posix::FileDescriptor file, std::string name, bool writable, bool created)
    : file_(std::move(file)), name_(std::move(name)), writable_(writable), created_(created) {}

PakFile PakFile::openForReading(const std::string& name) {
    checkName(name);
    std::error_code error;
    posix::FileDescriptor file = posix::openFile(name, O_RDONLY | probeFlags, 0, error);
    if (error) throwOpenFailure(error.value(), name, false);
    checkIsPack(file, name);
    return PakFile(std::move(file), name, false, false);
}

PakFile PakFile::openForWriting(const std::string& name, IfMissing ifMissing) {
    checkName(name);
    std::error_code error;
    bool created = false;
    posix::FileDescriptor file = posix::openFile(name, O_RDWR | probeFlags, 0, error);
    // Created exclusively, so that a dangling link never makes a file somewhere else and a
    // file another program made at the same moment is never taken for ours.
    if (error == std::errc::no_such_file_or_directory && ifMissing == IfMissing::Create &&
        !posix::nameExists(name)) {
        file = posix::openFile(name, O_RDWR | O_CREAT | O_EXCL | probeFlags, 0666, error);
        created = !error;
        if (error == std::errc::file_exists) file = posix::openFile(name, O_RDWR | probeFlags, 0, error);
    }
    if (error) throwOpenFailure(error.value(), name, true);
    checkIsPack(file, name);
    return PakFile(std::move(file), name, true, created);
}

int PakFile::descriptor() const {
    if (!file_) fail(FailureKind::Internal, "using pack", "the file is not open");
    return file_.get();
}

void PakFile::fail(FailureKind kind, std::string_view step, std::string cause, int error) const {
    throw Failure(kind, std::string(step), name_, std::move(cause), error);
}

std::int64_t PakFile::byteLength() const {
    struct stat status {};
    if (::fstat(descriptor(), &status) != 0) {
        const int error = errno;
        fail(FailureKind::DeviceIoError, "measuring pack", errorText(error), error);
    }
    return status.st_size;
}

std::int64_t PakFile::cardCount() const { return packCardCount(byteLength()); }

void PakFile::followName() {
    struct stat named {};
    struct stat opened {};
    if (::stat(name_.c_str(), &named) != 0 || ::fstat(descriptor(), &opened) != 0 ||
        posix::identityOf(named) == posix::identityOf(opened) || !S_ISREG(named.st_mode)) {
        return;
    }
    std::error_code error;
    posix::FileDescriptor current = posix::openFile(name_, O_RDWR | O_NOCTTY | O_NONBLOCK, 0, error);
    if (current) file_ = std::move(current);
}

std::string PakFile::readCardRecord(std::int64_t n) {
    if (n < 1 || n > highestRecordNumber)
        fail(FailureKind::Internal, cardStep("reading", n), "no such record");
    if (writable_) followName();
    std::string present;
    if (const std::error_code error =
            posix::readAt(descriptor(), present, (n - 1) * recordBytes, ScriptureCard::recordLength)) {
        fail(FailureKind::DeviceIoError, cardStep("reading", n), error.message(), error.value());
    }
    return completedCardRecord(present);
}

template <typename Change>
void PakFile::rewrite(std::string_view step, Change&& change) {
    if (!writable_) fail(FailureKind::PermissionDenied, step, "the pack may only be read");
    descriptor();
    // A link leads to the pack: the file it leads to is the one replaced, the link stays.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name_.c_str(), nullptr), &std::free);
    if (!resolved) {
        const int error = errno;
        if (error == ENOENT) fail(FailureKind::PackChanged, step, "the pack is no longer there", error);
        fail(FailureKind::DeviceIoError, step, errorText(error), error);
    }
    std::error_code error;
    const LockedFile locked = LockedFile::lock(resolved.get(), O_RDWR, error);
    if (error == std::errc::operation_would_block) {
        fail(FailureKind::PackBusy, step, "another program keeps the pack locked", error.value());
    }
    if (error == std::errc::no_such_file_or_directory) {
        fail(FailureKind::PackChanged, step, "the pack is no longer there", error.value());
    }
    if (error) fail(kindOfSystemError(error.value()), step, error.message(), error.value());

    const struct stat& opened = locked.status();
    const std::string before = readAllOf(locked.descriptor(), opened.st_size, name_);
    std::string contents = before;
    change(contents);
    const auto failWrite = [&](std::error_code why) {
        fail(kindOfSystemError(why.value()), step, why.message(), why.value());
    };

    // The new pack is written beside the old one and renamed over it, so a kill at any moment
    // leaves either the old pack or the new one, every record whole. A pack with other hard
    // links is written in place instead, so that they keep showing it.
    if (opened.st_nlink == 1) {
        posix::FileDescriptor written = posix::replaceFileWhole(
            resolved.get(), contents, opened.st_mode & 07777, posix::Replacement::Replace, error);
        if (written) {
            [[maybe_unused]] const int owned = ::fchown(written.get(), opened.st_uid, opened.st_gid);
            file_ = std::move(written);
            return;
        }
        // A folder that takes no new file: the pack is written in place.
        if (!mayOnlyBeRead(error.value())) failWrite(error);
    }
    // Only the bytes from the first changed one on need writing.
    const auto first = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.end(), contents.begin(), contents.end()).first - before.begin());
    error = posix::writeAllAt(locked.descriptor(), std::string_view(contents).substr(first),
                              static_cast<off_t>(first));
    if (!error) error = posix::syncData(locked.descriptor());
    if (error) {
        // Cut off a part-written record, so the pack keeps the whole records it had.
        if (contents.size() > before.size())
            static_cast<void>(::ftruncate(locked.descriptor(), opened.st_size));
        failWrite(error);
    }
    // From now on the cards are read from the file the name leads to.
    std::error_code reopened;
    posix::FileDescriptor current = posix::openFile(resolved.get(), O_RDWR | O_NOCTTY, 0, reopened);
    if (current) file_ = std::move(current);
}

std::int64_t PakFile::appendCard(const std::string& record) { return appendCards(std::span(&record, 1)); }

std::int64_t PakFile::appendCards(std::span<const std::string> records) {
    constexpr std::string_view step = "adding cards to pack";
    for (const std::string& record : records) {
        if (record.size() != ScriptureCard::recordLength)
            fail(FailureKind::Internal, step, "a record is not whole");
    }
    std::int64_t first = 0;
    rewrite(step, [&](std::string& contents) {
        const auto length = static_cast<std::int64_t>(contents.size());
        const std::int64_t count = packCardCount(length);
        const auto adding = static_cast<std::int64_t>(records.size());
        if (const std::optional<std::string> full = noRoomFor(adding, count)) {
            fail(FailureKind::PackFull, step, *full);
        }
        first = count + 1;
        std::int64_t offset = count * recordBytes;
        std::string bytes;
        if (offset > length) {
            // After a partial last record: that one is completed too, so no gap is left.
            offset -= recordBytes;
            bytes = completedCardRecord(std::string_view(contents).substr(static_cast<std::size_t>(offset)));
        }
        for (const std::string& record : records) bytes += record;
        contents.resize(static_cast<std::size_t>(offset));
        contents += bytes;
    });
    return first;
}

void PakFile::replaceCard(std::int64_t n, std::string_view before, const std::string& record) {
    const std::string step = cardStep("writing", n);
    if (record.size() != ScriptureCard::recordLength)
        fail(FailureKind::Internal, step, "the record is not whole");
    rewrite(step, [&](std::string& contents) {
        const auto length = static_cast<std::int64_t>(contents.size());
        if (n < 1 || n > packCardCount(length)) {
            fail(FailureKind::PackChanged, step, "the card is no longer in the pack");
        }
        const auto offset = static_cast<std::size_t>((n - 1) * recordBytes);
        if (completedCardRecord(std::string_view(contents).substr(offset, ScriptureCard::recordLength)) !=
            before) {
            fail(FailureKind::PackChanged, step, "another program changed the card meanwhile");
        }
        contents.resize(std::max(contents.size(), offset + ScriptureCard::recordLength));
        contents.replace(offset, ScriptureCard::recordLength, record);
    });
}

void PakFile::close() noexcept {
    // Every write has already been synced, so closing can lose nothing.
    file_.reset();
}

bool PakFile::closeAndDeleteIfCreatedEmpty() {
    if (!file_ || !created_) {
        close();
        return false;
    }
    struct stat opened {};
    const bool known = ::fstat(file_.get(), &opened) == 0;
    close();
    // Only the very file this open made goes, and only while nothing was written into it; the
    // lock keeps another program from adding a card to it meanwhile.
    std::error_code error;
    const LockedFile locked = LockedFile::lock(name_, O_RDONLY, error);
    struct stat named {};
    if (error || !known || posix::identityOf(locked.status()) != posix::identityOf(opened) ||
        locked.status().st_size != 0 || ::lstat(name_.c_str(), &named) != 0 ||
        posix::identityOf(named) != posix::identityOf(opened)) {
        return false;
    }
    return ::unlink(name_.c_str()) == 0;
}

}  // namespace corvalin
