#include "packs/pack_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <chrono>
#include <thread>

namespace corvalin {
namespace {

// A write holds the lock for milliseconds; a program that keeps it longer is stuck.
constexpr auto kPatience = std::chrono::seconds(5);
constexpr auto kRetryAfter = std::chrono::milliseconds(10);

}  // namespace

std::error_code lockOpenFile(int descriptor, std::chrono::milliseconds& patienceLeft,
                             const std::function<bool()>& givenUp) {
    for (;;) {
        if (posix::retryOnInterrupt([&] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) == 0) return {};
        if (errno != EWOULDBLOCK) return posix::lastError();
        if (patienceLeft <= std::chrono::milliseconds(0) || (givenUp && givenUp()))
            return std::make_error_code(std::errc::operation_would_block);
        std::this_thread::sleep_for(kRetryAfter);
        patienceLeft -= kRetryAfter;
    }
}

LockedFile LockedFile::lock(const std::string& path, int openFlags, std::error_code& error) {
    std::chrono::milliseconds patienceLeft = kPatience;
    for (;;) {
        LockedFile locked;
        locked.file_ = posix::openFile(path, openFlags | O_NOCTTY, 0, error);
        if (error) return {};
        error = lockOpenFile(locked.descriptor(), patienceLeft);
        if (error) return {};
        struct stat named {};
        if (::fstat(locked.descriptor(), &locked.status_) != 0 || ::stat(path.c_str(), &named) != 0) {
            error = posix::lastError();
            return {};
        }
        if (posix::identityOf(named) == posix::identityOf(locked.status_)) return locked;
        // Replaced while we waited: the lock to take is the new file's.
        if (patienceLeft <= std::chrono::milliseconds(0)) {
            error = std::make_error_code(std::errc::operation_would_block);
            return {};
        }
    }
}

}  // namespace corvalin
