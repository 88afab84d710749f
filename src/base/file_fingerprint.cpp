/*
 * Reduces a regular file to its size and a hash by reading it to the end in blocks, so memory use
 * does not grow with the file. Failures come back as a Damaged sentence that starts with the path.
 */
#include "base/file_fingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace corvalin {
namespace {

Failure unreadable(const std::string& path, const std::string& why) {
    return Failure::saying(FailureKind::Damaged, path + " " + why);
}

}  // namespace

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash) {
    for (const char byte : bytes) {
        // The cast matters where char is signed: byte 0xE9 would otherwise widen to
        // 0xFFFFFFFFFFFFFFE9 and change the upper bits too.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

Result<FileFingerprint> fingerprintOf(const std::string& path) {
    // O_NONBLOCK: a FIFO in the file's place is refused below instead of waited on.
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) return unreadable(path, std::string("cannot be read: ") + std::strerror(errno));
    struct stat status {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        return unreadable(path, "is not a file");
    }
    // Hashing nothing returns the starting value, which is therefore the hash of an empty file.
    FileFingerprint fingerprint{0, fnv1a({})};
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(file, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, because close() may overwrite errno.
            const int error = errno;
            ::close(file);
            return unreadable(path, std::string("cannot be read: ") + std::strerror(error));
        }
        if (got == 0) break;
        fingerprint.size += static_cast<std::uint64_t>(got);
        // Carrying the hash on from block to block makes the result independent of how read()
        // splits the file.
        fingerprint.hash =
            fnv1a(std::string_view(buffer.data(), static_cast<std::size_t>(got)), fingerprint.hash);
    }
    ::close(file);
    return fingerprint;
}

}  // namespace corvalin
