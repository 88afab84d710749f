#include "print/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "console/code_page_437.h"
#include "console/failure.h"

namespace corvalin {

namespace {

// Non-blocking, so that a FIFO or a device with nobody reading refuses at once instead of hanging.
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;

// A missing file is fine when its folder takes a new one.
bool canCreate(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

FilePrinter::FilePrinter(std::filesystem::path path) : path_(std::move(path)) {}

FilePrinter::~FilePrinter() { cancelJob(); }

bool FilePrinter::isReady() {
    const int fd = open(path_.c_str(), kOpenFlags);
    if (fd < 0) return errno == ENOENT && canCreate(path_);
    close(fd);
    return true;
}

void FilePrinter::beginJob(std::string_view) {
    fd_ = open(path_.c_str(), kOpenFlags | O_CREAT, 0644);
    if (fd_ < 0) fail("opening");
    // Once open, a slow printer is waited for like any other.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) < 0) fail("opening");
}

void FilePrinter::writeLine(std::string_view cp437Line) {
    std::string line = cp437ToUtf8(cp437Line);
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = write(fd_, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("writing to");
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
}

void FilePrinter::endJob() {
    const int fd = std::exchange(fd_, -1);
    // Some file systems report a full disk only when the file is closed.
    if (close(fd) < 0) fail("closing");
}

void FilePrinter::cancelJob() noexcept {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
}

void FilePrinter::fail(std::string_view step) {
    const int error = errno;
    cancelJob();
    const FailureKind kind =
        error == ENOSPC || error == EDQUOT ? FailureKind::DiskFull : FailureKind::DeviceIoError;
    throw Failure(kind, FailingOperation::Other,
                  "printing: " + std::string(step) + " " + path_.string() + ": " + std::strerror(error));
}

}  // namespace corvalin
