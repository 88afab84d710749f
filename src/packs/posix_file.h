#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace corvalin::posix {

// Retries a system call that a signal interrupted.
template <typename Call>
auto retryOnInterrupt(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// errno as an error code.
inline std::error_code lastError() { return {errno, std::generic_category()}; }

// A file descriptor that is closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }
    int release() noexcept;
    void reset() noexcept;

private:
    int descriptor_ = -1;
};

// open(2), retried when interrupted; the error through `error`.
FileDescriptor openFile(const std::string& path, int flags, mode_t mode, std::error_code& error);

// Appends what the descriptor gives to `into` until its end, or until `limit` bytes are there.
std::error_code readUpTo(int descriptor, std::string& into, std::size_t limit);
// The bytes from `offset` on, at most `length`; fewer where the file ends sooner.
std::error_code readAt(int descriptor, std::string& into, off_t offset, std::size_t length);
// Every byte, at the descriptor's position.
std::error_code writeAll(int descriptor, std::string_view bytes);
// Every byte, from `offset` on.
std::error_code writeAllAt(int descriptor, std::string_view bytes, off_t offset);
// Every byte, to a descriptor opened without waiting (a device, a FIFO): while it takes nothing,
// waits for it in slices of at most `slice`, calling `waiting` after each, and gives up with
// timed_out once the slices in which it took nothing add up to `patience`. Counted in slices, not
// read from a clock, which may stand still.
std::error_code writeAllWithin(int descriptor, std::string_view bytes, std::chrono::milliseconds patience,
                               std::chrono::milliseconds slice, const std::function<void()>& waiting = {});
// Waits until the data written is on the disk.
std::error_code syncData(int descriptor);

// Which file a descriptor or a name leads to.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
inline FileIdentity identityOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// The folder part of a path ("." when it has none) and the name in it.
std::string folderOf(const std::string& path);
std::string baseNameOf(const std::string& path);

// Whether anything, even a dangling symbolic link, has this name.
bool nameExists(const std::string& name);

// What a file that is not a regular file is, for messages: "a folder", "a FIFO", "a device".
const char* fileTypeName(mode_t mode);

// The mode a newly created file gets from the user's umask.
mode_t newFileMode();

enum class Replacement { Replace, RefuseExisting };

// Who a file belongs to: its user and group.
struct FileOwner {
    uid_t user = 0;
    gid_t group = 0;
    bool operator==(const FileOwner&) const = default;
};

// Writes the bytes to a new file beside `target` (in its folder, hidden), syncs it, renames it
// to `target` and syncs the folder, so that the name shows either what it held before or all of
// the new bytes, whenever the program is stopped. Gives the new file, open for reading and
// writing; on failure nothing is left behind and `error` says why. With an `owner`, the new file
// is given to that user and group before it takes the name, and where it cannot be (EPERM) the
// name is left as it was.
FileDescriptor replaceFileWhole(const std::string& target, std::string_view bytes, mode_t mode,
                                Replacement how, std::error_code& error,
                                const std::optional<FileOwner>& owner = std::nullopt);

}  // namespace corvalin::posix
