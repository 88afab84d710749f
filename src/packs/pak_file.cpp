#include "packs/pak_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include "packs/file_replacement.h"
#include "packs/scripture_card.h"

namespace corvalin {

namespace {

constexpr auto recordBytes = static_cast<std::int64_t>(ScriptureCard::recordLength);
// Never wait on a FIFO or a device while finding out that it is not a pack.
constexpr int probeFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::string describe(std::string_view step, const std::string& name, std::string_view cause) {
    return std::string(step) + " " + name + ": " + std::string(cause);
}

std::string errorText(int error) { return std::generic_category().message(error); }

std::string cardStep(std::string_view verb, std::int64_t n) {
    return std::string(verb) + " card " + std::to_string(n) + " of pack";
}

FailureKind openFailureKind(int error) {
    switch (error) {
    case ENAMETOOLONG:
    case EISDIR:
    case EINVAL:
    case ELOOP:
    case ENXIO:  // a socket, or a device without a driver
    case ENODEV: return FailureKind::BadFileName;
    case ENOENT:
    case ENOTDIR: return FailureKind::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return FailureKind::PermissionDenied;
    case ENOSPC:
    case EDQUOT: return FailureKind::DiskFull;
    default: return FailureKind::DeviceIoError;
    }
}

FailureKind writeFailureKind(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the file size limit; the program ignores SIGXFSZ so that it gets this
        return FailureKind::DiskFull;
    case EACCES:
    case EPERM: return FailureKind::PermissionDenied;
    default: return FailureKind::DeviceIoError;
    }
}

bool mayOnlyBeRead(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

int openRetrying(const std::string& name, int flags) {
    int descriptor;
    do {
        descriptor = ::open(name.c_str(), flags | probeFlags, 0644);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Opens an existing file, or creates one where the name itself is free. Creating exclusively
// means a dangling symbolic link never makes a file somewhere else.
int openOrCreate(const std::string& name) {
    int descriptor = openRetrying(name, O_RDWR);
    if (descriptor < 0 && errno == ENOENT) {
        descriptor = openRetrying(name, O_RDWR | O_CREAT | O_EXCL);
        if (descriptor < 0 && errno == EEXIST) {
            descriptor = openRetrying(name, O_RDWR);
        }
    }
    return descriptor;
}

// Record numbers run from 1; `last` is the highest the step may use.
void checkRecordNumber(std::int64_t n, std::int64_t last, std::string_view verb, const std::string& name) {
    if (n < 1 || n > last) {
        throw Failure(FailureKind::Internal, FailingOperation::Other,
                      describe(cardStep(verb, n), name, "no such record"));
    }
}

constexpr std::int64_t highestRecordNumber = std::numeric_limits<off_t>::max() / recordBytes;

}  // namespace

PakFile::PakFile(int descriptor, std::string name, bool writable)
    : descriptor_(descriptor), name_(std::move(name)), writable_(writable) {}

PakFile::PakFile(PakFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      name_(std::move(other.name_)),
      writable_(other.writable_) {}

PakFile& PakFile::operator=(PakFile&& other) noexcept {
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
        name_ = std::move(other.name_);
        writable_ = other.writable_;
    }
    return *this;
}

PakFile::~PakFile() { close(); }

PakFile PakFile::open(const std::string& name, FailingOperation operation) {
    constexpr std::string_view step = "opening pack";
    if (name.empty() || name.find('\0') != std::string::npos) {
        throw Failure(FailureKind::BadFileName, operation, describe(step, name, "not a usable file name"));
    }
    bool writable = true;
    int descriptor = openOrCreate(name);
    int openError = errno;
    if (descriptor < 0 && mayOnlyBeRead(openError)) {
        descriptor = openRetrying(name, O_RDONLY);
        // A name that was missing and could not be created keeps the reason why it could not.
        if (descriptor < 0 && errno != ENOENT) {
            openError = errno;
        }
        writable = false;
    }
    if (descriptor < 0) {
        throw Failure(openFailureKind(openError), operation, describe(step, name, errorText(openError)));
    }
    PakFile pack(descriptor, name, writable);

    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        throw Failure(FailureKind::DeviceIoError, operation, describe(step, name, errorText(error)));
    }
    if (!S_ISREG(status.st_mode)) {
        throw Failure(FailureKind::BadFileName, operation, describe(step, name, "not a regular file"));
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        throw Failure(FailureKind::DeviceIoError, operation, describe(step, name, errorText(error)));
    }
    return pack;
}

int PakFile::descriptor() const {
    if (descriptor_ < 0) {
        throw Failure(FailureKind::Internal, FailingOperation::Other,
                      describe("using pack", name_, "the file is not open"));
    }
    return descriptor_;
}

std::int64_t PakFile::byteLength() const {
    struct stat status {};
    if (::fstat(descriptor(), &status) != 0) {
        const int error = errno;
        throw Failure(FailureKind::DeviceIoError, FailingOperation::Other,
                      describe("measuring pack", name_, errorText(error)));
    }
    return status.st_size;
}

std::int64_t PakFile::cardCount() const { return packCardCount(byteLength()); }

std::string PakFile::readCardRecord(std::int64_t n) const {
    checkRecordNumber(n, highestRecordNumber, "reading", name_);
    const off_t offset = (n - 1) * recordBytes;
    std::string present(ScriptureCard::recordLength, '\0');
    std::size_t got = 0;
    while (got < present.size()) {
        const ssize_t count = ::pread(descriptor(), present.data() + got, present.size() - got,
                                      offset + static_cast<off_t>(got));
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            throw Failure(FailureKind::DeviceIoError, FailingOperation::Other,
                          describe(cardStep("reading", n), name_, errorText(error)));
        }
        got += static_cast<std::size_t>(count);
    }
    present.resize(got);
    return completedCardRecord(present);
}

namespace {

void syncOrThrow(int descriptor, const std::function<void(int)>& fail) {
    int synced;
    do {
        synced = ::fdatasync(descriptor);
    } while (synced != 0 && errno == EINTR);
    if (synced != 0) fail(errno);
}

bool writeAll(int descriptor, std::string_view bytes, off_t offset, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count =
            ::pwrite(descriptor, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (count > 0) {
            done += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            error = count < 0 ? errno : EIO;
            return false;
        }
    }
    return true;
}

}  // namespace

std::string PakFile::readAll() const {
    std::string contents(static_cast<std::size_t>(byteLength()), '\0');
    std::size_t got = 0;
    while (got < contents.size()) {
        const ssize_t count =
            ::pread(descriptor(), contents.data() + got, contents.size() - got, static_cast<off_t>(got));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int error = errno;
            throw Failure(FailureKind::DeviceIoError, FailingOperation::Other,
                          describe("reading pack", name_, errorText(error)));
        }
        if (count == 0) break;
        got += static_cast<std::size_t>(count);
    }
    contents.resize(got);
    return contents;
}

bool PakFile::replaceContents(const std::string& contents, const std::function<void(int)>& fail) {
    struct stat opened {};
    if (::fstat(descriptor(), &opened) != 0 || opened.st_nlink != 1) return false;  // keep hard links
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name_.c_str(), nullptr), &std::free);
    if (!resolved) return false;
    const int written =
        replaceFileWhole(resolved.get(), contents, opened.st_mode & 07777, Replacement::Replace);
    if (written < 0) {
        if (mayOnlyBeRead(errno)) return false;  // a folder that takes no new files: write in place
        fail(errno);
    }
    [[maybe_unused]] const int owned = ::fchown(written, opened.st_uid, opened.st_gid);
    ::close(descriptor_);
    descriptor_ = written;
    return true;
}

void PakFile::writeCardRecord(std::int64_t n, const std::string& record) {
    const std::string step = cardStep("writing", n);
    if (record.size() != ScriptureCard::recordLength) {
        throw Failure(
            FailureKind::Internal, FailingOperation::Other,
            describe(step, name_,
                     "the record is not " + std::to_string(ScriptureCard::recordLength) + " bytes"));
    }
    const std::int64_t length = byteLength();
    if (!writable_) {
        throw Failure(FailureKind::PermissionDenied, FailingOperation::Other,
                      describe(step, name_, "the pack may only be read"));
    }
    checkRecordNumber(n, packCardCount(length) + 1, "writing", name_);

    off_t offset = (n - 1) * recordBytes;
    std::string bytes;
    if (offset > length) {
        // Appending after a partial last record: complete that one too, so no gap is left.
        offset -= recordBytes;
        bytes = readCardRecord(n - 1);
    }
    bytes += record;

    const auto fail = [&](int error) {
        throw Failure(writeFailureKind(error), FailingOperation::Other,
                      describe(step, name_, errorText(error)));
    };
    // The new pack is written beside the old one and renamed over it, so a kill at any moment
    // leaves either the old pack or the new one, every record whole. A single write in place
    // could be split by the kernel at a page boundary.
    std::string contents = readAll();
    contents.resize(static_cast<std::size_t>(std::max<off_t>(offset, static_cast<off_t>(contents.size()))));
    contents.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
    if (replaceContents(contents, fail)) return;

    // Where no file can be made beside it (or it has other names), the record goes in place.
    int error = 0;
    if (!writeAll(descriptor_, bytes, offset, error)) {
        if (offset + static_cast<off_t>(bytes.size()) > length) {
            // Cut off the part-written record, so the pack keeps the whole records it had.
            static_cast<void>(::ftruncate(descriptor_, length));
        }
        fail(error);
    }
    syncOrThrow(descriptor_, fail);
}

void PakFile::close() noexcept {
    if (descriptor_ >= 0) {
        // Every write has already been synced, so closing can lose nothing.
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool PakFile::closeAndDeleteIfEmpty() {
    const auto fail = [this](int error, std::string_view cause) {
        const FailureKind kind =
            error == ENOENT || error == ENOTDIR ? FailureKind::FileNotFound : FailureKind::BadFileName;
        throw Failure(kind, FailingOperation::DeleteEmptyPack, describe("deleting empty pack", name_, cause));
    };
    struct stat opened {};
    struct stat named {};
    if (::fstat(descriptor(), &opened) != 0 || ::lstat(name_.c_str(), &named) != 0) {
        const int error = errno;
        close();
        fail(error, errorText(error));
    }
    close();
    // Only the very file that was opened goes: not one put in its place, nor a link to it.
    if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
        fail(ENOENT, "the name no longer names the file that was opened");
    }
    if (named.st_size != 0) {
        return false;
    }
    if (::unlink(name_.c_str()) != 0) {
        const int error = errno;
        fail(error, errorText(error));
    }
    return true;
}

}  // namespace corvalin
