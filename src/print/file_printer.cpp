#include "print/file_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "base/failure.h"
#include "console/code_page_437.h"
#include "packs/posix_file.h"

namespace corvalin {

namespace {

// Non-blocking, so that a FIFO or a device with nobody reading refuses at once instead of
// hanging, and a reader that stalls never holds the program up.
constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
// How long a wait for the device to take more lasts before the program looks at its keys.
constexpr std::chrono::milliseconds kWaitSlice{100};

bool mayWrite(const char* path) { return faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0; }

// "Permission denied" as it reads in the middle of a sentence.
std::string lowerFirst(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// A missing file is fine when its folder takes a new one.
bool canCreate(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

FilePrinter::FilePrinter(std::filesystem::path path, std::chrono::milliseconds patience)
    : path_(std::move(path)), patience_(patience) {}

FilePrinter::~FilePrinter() { cancelJob(); }

Readiness FilePrinter::isReady() {
    // Looked at, never opened: opening and closing a FIFO would end the data its reader gets.
    const std::string cannot = "cannot write " + path_.string() + ": ";
    struct stat status {};
    if (stat(path_.c_str(), &status) != 0) {
        if (errno != ENOENT) return notReady(cannot + lowerFirst(std::strerror(errno)));
        if (canCreate(path_)) return Done{};
        return notReady(cannot +
                        (errno == ENOENT ? "there is no such folder" : lowerFirst(std::strerror(errno))));
    }
    if (S_ISDIR(status.st_mode)) return notReady(cannot + "it is a folder");
    if (S_ISSOCK(status.st_mode)) return notReady(cannot + "it is a socket");
    if (!mayWrite(path_.c_str())) return notReady(cannot + lowerFirst(std::strerror(errno)));
    return Done{};
}

void FilePrinter::beginJob(std::string_view) {
    fd_ = open(path_.c_str(), kOpenFlags | O_CREAT, 0644);
    if (fd_ < 0) fail("opening");
}

void FilePrinter::writeLine(std::string_view cp437Line) {
    std::string line = cp437ToUtf8(cp437Line);
    line += '\n';
    write(line);
}

void FilePrinter::appendDocument(std::string_view document) {
    beginJob({});
    write(document);
    endJob();
}

void FilePrinter::write(std::string_view bytes) {
    // While the device takes nothing, it is waited for a little at a time, so that the screen,
    // the exit key and the end signals are seen meanwhile.
    const std::error_code error =
        posix::writeAllWithin(fd_, bytes, patience_, kWaitSlice, [this] { keepWaiting(); });
    if (error) {
        errno = error.value();
        fail("writing to");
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
    const FailureKind kind = kindOfSystemError(error);
    const std::string cause =
        error == ETIMEDOUT ? "it took nothing for " + std::to_string(patience_.count() / 1000) + " seconds"
                           : std::strerror(error);
    throw Failure(kind, "printing: " + std::string(step), path_.string(), cause, error);
}

}  // namespace corvalin
