#include "print/output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>

#include "base/failure.h"

namespace corvalin {
namespace {

// What the name leads to, and how it is written.
enum class Way {
    New,      // nothing is there: a new file
    Replace,  // a regular file, replaced whole or written in place
    Through,  // a character device or a FIFO, written through
};

struct Target {
    Way way = Way::New;
    std::string path;  // a regular file's own name, its links followed; else the name as given
    struct stat status {};
};

// Another program changed what the name leads to between the look and the write: looked at
// again, a few times.
struct ChangedMeanwhile {};
constexpr int kLooks = 3;

[[noreturn]] void fail(const OutputFile& output, int error) {
    throw Failure(kindOfSystemError(error), "", output.shown, std::generic_category().message(error), error);
}

[[noreturn]] void refuse(const OutputFile& output, std::string why) {
    throw Failure(FailureKind::BadFileName, "", output.shown, std::move(why));
}

void refuseIfSource(const OutputFile& output, const struct stat& status) {
    if (std::ranges::find(output.sources, posix::identityOf(status)) != output.sources.end())
        refuse(output, std::string(output.sourceRefusal));
}

std::string realPathOf(const OutputFile& output) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(output.path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        if (errno == ENOENT) throw ChangedMeanwhile{};
        fail(output, errno);
    }
    return resolved.get();
}

Target look(const OutputFile& output) {
    Target target{Way::New, output.path.string(), {}};
    struct stat named {};
    if (::lstat(output.path.c_str(), &named) != 0) {
        // A missing folder on the way is found when the file is made.
        if (errno == ENOENT) return target;
        fail(output, errno);
    }
    target.status = named;
    const bool link = S_ISLNK(named.st_mode);
    if (link && ::stat(output.path.c_str(), &target.status) != 0) {
        if (errno == ENOENT) refuse(output, "is a symbolic link to nothing: name the file itself");
        fail(output, errno);
    }
    const mode_t mode = target.status.st_mode;
    refuseIfSource(output, target.status);
    if (S_ISDIR(mode)) refuse(output, "is a folder: name a file for the PDF");
    if (S_ISBLK(mode)) refuse(output, "is a block device, which is never written over");
    if (S_ISSOCK(mode)) refuse(output, "is a socket, which takes no file");
    if (S_ISCHR(mode) || S_ISFIFO(mode)) {
        target.way = Way::Through;
        return target;
    }
    if (!S_ISREG(mode)) refuse(output, "is not a regular file, a device or a FIFO");
    target.way = Way::Replace;
    if (link) {
        // The file the link leads to is replaced; the link stays.
        target.path = realPathOf(output);
        struct stat resolved {};
        if (::stat(target.path.c_str(), &resolved) != 0 ||
            posix::identityOf(resolved) != posix::identityOf(target.status)) {
            throw ChangedMeanwhile{};
        }
    }
    return target;
}

// Whether a file of one's own may keep its group when replaced.
bool mayGiveGroup(gid_t group) {
    if (::geteuid() == 0 || group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whom the new file is given to. Another user's file keeps its owner, or is written in place
// where it cannot; one's own keeps its group where one may give it that group, else it is
// replaced in one's own group, as a new file would be.
std::optional<posix::FileOwner> ownerToKeep(const struct stat& status) {
    if (status.st_uid != ::geteuid() || mayGiveGroup(status.st_gid))
        return posix::FileOwner{status.st_uid, status.st_gid};
    return std::nullopt;
}

// The errors that say the file may be written in place even though it could not be replaced:
// the folder takes no new file or no rename (its mode, a sticky bit), or the new file cannot be
// given to the old one's owner.
bool mayBeWrittenInPlace(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

void writeInPlace(const OutputFile& output, const Target& target, std::string_view bytes) {
    std::error_code error;
    const posix::FileDescriptor file =
        posix::openFile(target.path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0, error);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::too_many_symbolic_link_levels)
        throw ChangedMeanwhile{};
    if (error) fail(output, error.value());
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) fail(output, errno);
    if (!S_ISREG(opened.st_mode) || posix::identityOf(opened) != posix::identityOf(target.status))
        throw ChangedMeanwhile{};
    error = posix::writeAllAt(file.get(), bytes, 0);
    if (!error && ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) error = posix::lastError();
    if (!error && posix::retryOnInterrupt([&] { return ::fsync(file.get()); }) != 0)
        error = posix::lastError();
    if (error) fail(output, error.value());
}

void writeRegular(const OutputFile& output, const Target& target, std::string_view bytes) {
    if (target.status.st_nlink <= 1) {
        std::error_code error;
        posix::replaceFileWhole(target.path, bytes, target.status.st_mode & 07777,
                                posix::Replacement::Replace, error, ownerToKeep(target.status));
        if (!error) return;
        if (!mayBeWrittenInPlace(error)) fail(output, error.value());
    }
    writeInPlace(output, target, bytes);
}

void writeNew(const OutputFile& output, const Target& target, std::string_view bytes) {
    std::error_code error;
    posix::replaceFileWhole(target.path, bytes, posix::newFileMode(), posix::Replacement::RefuseExisting,
                            error);
    // Something took the name meanwhile: what it is decides.
    if (error == std::errc::file_exists) throw ChangedMeanwhile{};
    if (error) fail(output, error.value());
}

std::string timeText(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " seconds";
    return std::to_string(time.count()) + " ms";
}

// Every byte, without blocking: a reader that takes nothing for the patience ends the write.
void writeThrough(const OutputFile& output, const Target& target, std::string_view bytes) {
    std::error_code error;
    // Without waiting: a FIFO with no reader refuses at once, and a device that waits for a line
    // to come up does not hold the program.
    const posix::FileDescriptor file =
        posix::openFile(target.path, O_WRONLY | O_NOCTTY | O_NONBLOCK, 0, error);
    if (error == std::errc::no_such_device_or_address && S_ISFIFO(target.status.st_mode)) {
        throw Failure(FailureKind::DeviceIoError, "", output.shown,
                      "is a FIFO that no program reads: start its reader first", error.value());
    }
    if (error == std::errc::no_such_file_or_directory) throw ChangedMeanwhile{};
    if (error) fail(output, error.value());
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) fail(output, errno);
    if ((opened.st_mode & S_IFMT) != (target.status.st_mode & S_IFMT)) throw ChangedMeanwhile{};
    refuseIfSource(output, opened);
    error = posix::writeAllWithin(file.get(), bytes, output.patience, std::chrono::seconds(1));
    if (error == std::errc::timed_out) {
        throw Failure(FailureKind::DeviceTimeout, "", output.shown,
                      "it took nothing for " + timeText(output.patience), error.value());
    }
    if (error) fail(output, error.value());
}

}  // namespace

std::vector<posix::FileIdentity> filesNamed(std::span<const std::string> names) {
    std::vector<posix::FileIdentity> files;
    for (const std::string& name : names) {
        struct stat status {};
        if (::stat(name.c_str(), &status) == 0) files.push_back(posix::identityOf(status));
    }
    return files;
}

void refuseASource(const OutputFile& output) {
    struct stat status {};
    if (::stat(output.path.c_str(), &status) == 0) refuseIfSource(output, status);
}

void writeOutputFile(const OutputFile& output, std::string_view bytes) {
    for (int looks = 1;; ++looks) {
        try {
            const Target target = look(output);
            switch (target.way) {
            case Way::New: writeNew(output, target, bytes); return;
            case Way::Replace: writeRegular(output, target, bytes); return;
            case Way::Through: writeThrough(output, target, bytes); return;
            }
            return;
        } catch (const ChangedMeanwhile&) {
            if (looks == kLooks) {
                throw Failure(FailureKind::Busy, "", output.shown,
                              "another program keeps changing what the name leads to");
            }
        }
    }
}

}  // namespace corvalin
