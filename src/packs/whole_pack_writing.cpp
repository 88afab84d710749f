#include "packs/whole_pack_writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "packs/pack_lock.h"
#include "packs/posix_file.h"

namespace corvalin {

std::error_code writeWholePack(const std::string& name, std::string_view bytes, Overwrite overwrite) {
    std::error_code error;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.c_str(), nullptr), &std::free);
    if (overwrite == Overwrite::Refuse || !resolved) {
        if (overwrite == Overwrite::Replace && errno != ENOENT) return posix::lastError();
        // A new pack: renamed into place only where the name is still free.
        posix::replaceFileWhole(name, bytes, posix::newFileMode(), posix::Replacement::RefuseExisting, error);
        return error;
    }
    const LockedFile locked = LockedFile::lock(resolved.get(), O_RDONLY | O_NONBLOCK, error);
    if (error) return error;
    const struct stat& status = locked.status();
    if (!S_ISREG(status.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    const posix::FileDescriptor written = posix::replaceFileWhole(
        resolved.get(), bytes, status.st_mode & 07777, posix::Replacement::Replace, error);
    if (written) {
        [[maybe_unused]] const int owned = ::fchown(written.get(), status.st_uid, status.st_gid);
    }
    return error;
}

}  // namespace corvalin
