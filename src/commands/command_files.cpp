#include "commands/command_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "commands/command.h"

namespace corvalin {
namespace {

[[noreturn]] void fail(const std::string& name, int error) {
    throw CommandError(name + ": " + std::strerror(error));
}

// Retries a system call that a signal interrupted.
template <typename Call>
auto retried(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string baseOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The mode a newly created file gets from the user's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// 0, or the error that stopped the write.
int writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = retried([&] { return ::write(descriptor, bytes.data(), bytes.size()); });
        if (count < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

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

}  // namespace

std::string readFileBytes(const std::string& name) {
    const int descriptor = retried([&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
    if (descriptor < 0) fail(name, errno);
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t count = retried([&] { return ::read(descriptor, buffer, sizeof buffer); });
        if (count == 0) break;
        if (count < 0) {
            const int error = errno;
            ::close(descriptor);
            fail(name, error);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return bytes;
}

bool nameExists(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0;
}

void writeFileAtomically(const std::string& name, std::string_view bytes, Overwrite overwrite) {
    const std::string folder = folderOf(name);
    std::string temporary = (folder == "/" ? "" : folder) + "/." + baseOf(name) + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) fail(name, errno);
    int error = writeAll(descriptor, bytes);
    if (error == 0 && ::fchmod(descriptor, newFileMode()) != 0) error = errno;
    if (error == 0 && retried([&] { return ::fsync(descriptor); }) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error == 0) {
        const int renamed = overwrite == Overwrite::Replace ? ::rename(temporary.c_str(), name.c_str())
                                                            : renameWithoutReplacing(temporary, name);
        if (renamed != 0) error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail(name, error);
    }
    // The rename itself reaches the disk with the folder.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
}

}  // namespace corvalin
