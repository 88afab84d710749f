#include "progress/keeper/waiting_grades.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "base/failure.h"
#include "base/text_hash.h"
#include "progress/log/review_line.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWaiting = "-waiting-";
// A waiting file holds a few hundred bytes a grade: one larger than this is no waiting file.
constexpr std::size_t kLongestFile = std::size_t{64} << 20;

// To tell apart in the spare folder the waiting files of logs of the same name.
std::string hashText(std::string_view text) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(textHash(text)));
    return digits;
}

// The folder of a place and the start of the names of the log's waiting files there.
struct Place {
    fs::path folder;
    std::string prefix;
};

Place placeOf(const WaitingPlaces& places, bool spare) {
    const std::string name = places.log.filename().string();
    if (!spare) {
        const fs::path folder = places.log.parent_path();
        return {folder.empty() ? fs::path(".") : folder, name + std::string(kWaiting)};
    }
    return {*places.spare, name + "-" + hashText(fs::absolute(places.log).lexically_normal().string()) +
                               std::string(kWaiting)};
}

std::vector<Place> placesOf(const WaitingPlaces& places) {
    std::vector<Place> all{placeOf(places, false)};
    if (places.spare) all.push_back(placeOf(places, true));
    return all;
}

// The waiting files of a place, by their paths.
std::vector<fs::path> filesOf(const Place& place) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(place.folder, error)) {
        if (entry.path().filename().string().starts_with(place.prefix)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A waiting file opened to read, without waiting on what is no regular file; nothing when it
// cannot be read.
std::optional<posix::FileDescriptor> openedToRead(const fs::path& path, std::string& bytes) {
    std::error_code error;
    posix::FileDescriptor file = posix::openFile(path.string(), O_RDONLY | O_NOCTTY | O_NONBLOCK, 0, error);
    struct stat status {};
    if (error || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (posix::readUpTo(file.get(), bytes, kLongestFile)) return std::nullopt;
    return file;
}

std::vector<std::string> wholeLines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

}  // namespace

Result<WaitingFile> WaitingFile::make(const WaitingPlaces& places, bool spare) {
    const Place place = placeOf(places, spare);
    std::error_code error;
    if (spare) fs::create_directories(place.folder, error);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The process id and the moment: no other run, on this machine or after a restart, has both.
    const fs::path path =
        place.folder / (place.prefix + std::to_string(::getpid()) + "-" + std::to_string(micros));
    posix::FileDescriptor file = posix::openFile(
        path.string(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOCTTY | O_CLOEXEC, 0600, error);
    if (error)
        return Failure(kindOfSystemError(error.value()), "cannot make", path.string(), error.message());
    if (posix::retryOnInterrupt([&] { return ::flock(file.get(), LOCK_EX | LOCK_NB); }) != 0) {
        error = posix::lastError();
        return Failure(kindOfSystemError(error.value()), "cannot hold", path.string(), error.message());
    }
    return WaitingFile(path, std::move(file), spare);
}

std::error_code WaitingFile::append(std::string_view lines) { return posix::writeAll(file_.get(), lines); }

std::error_code WaitingFile::sync() { return posix::syncData(file_.get()); }

void WaitingFile::empty() { static_cast<void>(::ftruncate(file_.get(), 0)); }

void WaitingFile::remove() {
    std::error_code ignored;
    fs::remove(path_, ignored);
    file_.reset();
}

std::vector<LeftWaiting> leftWaiting(const WaitingPlaces& places) {
    std::vector<LeftWaiting> left;
    for (const Place& place : placesOf(places)) {
        for (const fs::path& path : filesOf(place)) {
            std::string bytes;
            std::optional<posix::FileDescriptor> file = openedToRead(path, bytes);
            if (!file) continue;
            // Held by a live run (this one's own among them), or taken in by another meanwhile.
            if (posix::retryOnInterrupt([&] { return ::flock(file->get(), LOCK_EX | LOCK_NB); }) != 0)
                continue;
            struct stat status {};
            if (::fstat(file->get(), &status) != 0 || status.st_nlink == 0) continue;
            // Read again now that it is held: its run may have written more before it ended.
            bytes.clear();
            if (::lseek(file->get(), 0, SEEK_SET) != 0 || posix::readUpTo(file->get(), bytes, kLongestFile))
                continue;
            left.push_back({path, std::move(*file), wholeLines(bytes)});
        }
    }
    return left;
}

int gradesWaiting(const WaitingPlaces& places) {
    int grades = 0;
    for (const Place& place : placesOf(places)) {
        for (const fs::path& path : filesOf(place)) {
            std::string bytes;
            if (!openedToRead(path, bytes)) continue;
            for (const std::string& line : wholeLines(bytes)) {
                const std::optional<LogEntry> entry = entryOfLine(line);
                if (entry && std::holds_alternative<Review>(*entry)) ++grades;
            }
        }
    }
    return grades;
}

}  // namespace corvalin
