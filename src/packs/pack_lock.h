#pragma once

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <system_error>

#include "packs/posix_file.h"

namespace corvalin {

// Takes the advisory lock (flock) of an open file, trying again a moment later while `patienceLeft`
// lasts, and no longer once `givenUp` says so. The moments slept are taken from `patienceLeft`
// rather than read from a clock, which may stand still (one faked for a test): a lock never given
// cannot be waited for without end. Errors: EWOULDBLOCK when it was not given in time, or flock's.
std::error_code lockOpenFile(int descriptor, std::chrono::milliseconds& patienceLeft,
                             const std::function<bool()>& givenUp = {});

// The file that a path leads to now, open and holding an advisory lock (flock) that every
// program writing packs takes, so that two of them never replace a pack at the same time. The
// lock goes with the object.
class LockedFile {
public:
    // Opens `path` with `openFlags` and locks it, waiting a few seconds at most for another
    // program to finish its write; then makes sure the path still leads to the file locked (a
    // program that held the lock may have put a new file in its place). Errors: the open's, or
    // EWOULDBLOCK when the lock was not given in time.
    static LockedFile lock(const std::string& path, int openFlags, std::error_code& error);

    explicit operator bool() const { return static_cast<bool>(file_); }
    int descriptor() const { return file_.get(); }
    const struct stat& status() const { return status_; }

private:
    posix::FileDescriptor file_;
    struct stat status_ {};
};

}  // namespace corvalin
