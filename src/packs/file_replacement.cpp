#include "packs/file_replacement.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace corvalin {
namespace {

// Retries a system call that a signal interrupted.
template <typename Call>
auto retried(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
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

bool nameExists(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0;
}

int replaceFileWhole(const std::string& target, std::string_view bytes, mode_t mode, Replacement how) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary =
        (slash == std::string::npos ? "" : target.substr(0, slash + 1)) + "." + base + ".XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return -1;

    int error = writeAll(descriptor, bytes);
    if (error == 0 && ::fchmod(descriptor, mode) != 0) error = errno;
    if (error == 0 && retried([&] { return ::fsync(descriptor); }) != 0) error = errno;
    if (error == 0) {
        const int renamed = how == Replacement::Replace ? ::rename(temporary.c_str(), target.c_str())
                                                        : renameWithoutReplacing(temporary, target);
        if (renamed != 0) error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        ::close(descriptor);
        errno = error;
        return -1;
    }
    // The rename itself reaches the disk with the folder.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return descriptor;
}

}  // namespace corvalin
