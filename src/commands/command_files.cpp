#include "commands/command_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "commands/command.h"
#include "packs/file_replacement.h"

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

// The mode a newly created file gets from the user's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

void writeFileAtomically(const std::string& name, std::string_view bytes, Overwrite overwrite) {
    const int descriptor = replaceFileWhole(
        name, bytes, newFileMode(),
        overwrite == Overwrite::Replace ? Replacement::Replace : Replacement::RefuseExisting);
    if (descriptor < 0) fail(name, errno);
    ::close(descriptor);
}

}  // namespace corvalin
