#include "packs/posix_file.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace corvalin::posix {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset();
        descriptor_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() noexcept { return std::exchange(descriptor_, -1); }

void FileDescriptor::reset() noexcept {
    // Not retried on EINTR: on Linux the descriptor is gone whatever close says.
    if (descriptor_ >= 0) ::close(release());
}

FileDescriptor openFile(const std::string& path, int flags, mode_t mode, std::error_code& error) {
    const int descriptor = retryOnInterrupt([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
    error = descriptor < 0 ? lastError() : std::error_code();
    return FileDescriptor(descriptor);
}

std::error_code readUpTo(int descriptor, std::string& into, std::size_t limit) {
    char buffer[16384];
    while (into.size() < limit) {
        const std::size_t wanted = std::min(sizeof buffer, limit - into.size());
        const ssize_t count = retryOnInterrupt([&] { return ::read(descriptor, buffer, wanted); });
        if (count < 0) return lastError();
        if (count == 0) break;
        into.append(buffer, static_cast<std::size_t>(count));
    }
    return {};
}

std::error_code readAt(int descriptor, std::string& into, off_t offset, std::size_t length) {
    const std::size_t start = into.size();
    into.resize(start + length);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t count = retryOnInterrupt([&] {
            return ::pread(descriptor, into.data() + start + got, length - got,
                           offset + static_cast<off_t>(got));
        });
        if (count < 0) {
            into.resize(start + got);
            return lastError();
        }
        if (count == 0) break;
        got += static_cast<std::size_t>(count);
    }
    into.resize(start + got);
    return {};
}

std::error_code writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count =
            retryOnInterrupt([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        if (count < 0) return lastError();
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

std::error_code writeAllWithin(int descriptor, std::string_view bytes, std::chrono::milliseconds patience,
                               std::chrono::milliseconds slice, const std::function<void()>& waiting) {
    std::chrono::milliseconds idle{0};
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            idle = {};
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno != EAGAIN) return lastError();
        const std::chrono::milliseconds wait = std::min(patience - idle, slice);
        if (wait.count() <= 0) return std::make_error_code(std::errc::timed_out);
        pollfd ready{descriptor, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
        if (polled < 0 && errno != EINTR) return lastError();
        if (polled == 0) idle += wait;
        if (waiting) waiting();
    }
    return {};
}

std::error_code writeAllAt(int descriptor, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t count =
            retryOnInterrupt([&] { return ::pwrite(descriptor, bytes.data(), bytes.size(), offset); });
        if (count < 0) return lastError();
        bytes.remove_prefix(static_cast<std::size_t>(count));
        offset += count;
    }
    return {};
}

std::error_code syncData(int descriptor) {
    return retryOnInterrupt([&] { return ::fdatasync(descriptor); }) == 0 ? std::error_code() : lastError();
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* fileTypeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

bool nameExists(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

namespace {

// Renames without replacing: where the file system cannot do that in one step, the name is
// checked just before.
int renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    if (nameExists(to)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

std::error_code giveTo(int descriptor, const FileOwner& owner) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return lastError();
    if (FileOwner{status.st_uid, status.st_gid} == owner) return {};
    return ::fchown(descriptor, owner.user, owner.group) == 0 ? std::error_code() : lastError();
}

}  // namespace

FileDescriptor replaceFileWhole(const std::string& target, std::string_view bytes, mode_t mode,
                                Replacement how, std::error_code& error,
                                const std::optional<FileOwner>& owner) {
    const std::string folder = folderOf(target);
    std::string temporary =
        (target.find('/') == std::string::npos ? "" : folder + "/") + "." + baseNameOf(target) + ".XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file) {
        error = lastError();
        return {};
    }
    error = writeAll(file.get(), bytes);
    // Given away before its mode is set, since a change of owner clears the set-ID bits.
    if (!error && owner) error = giveTo(file.get(), *owner);
    if (!error && ::fchmod(file.get(), mode) != 0) error = lastError();
    if (!error && retryOnInterrupt([&] { return ::fsync(file.get()); }) != 0) error = lastError();
    if (!error) {
        const int renamed = how == Replacement::Replace ? ::rename(temporary.c_str(), target.c_str())
                                                        : renameWithoutReplacing(temporary, target);
        if (renamed != 0) error = lastError();
    }
    if (error) {
        ::unlink(temporary.c_str());
        return {};
    }
    // The rename itself reaches the disk with the folder.
    std::error_code ignored;
    const FileDescriptor folderFile = openFile(folder, O_RDONLY | O_DIRECTORY, 0, ignored);
    if (folderFile) ::fsync(folderFile.get());
    return file;
}

}  // namespace corvalin::posix
