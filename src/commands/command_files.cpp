#include "commands/command_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "packs/posix_file.h"
#include "packs/scripture_card.h"
#include "run/command.h"

namespace corvalin {
namespace {

constexpr std::string_view kStandardInput = "-";

[[noreturn]] void fail(const std::string& name, const std::error_code& error) {
    throw Failure(kindOfSystemError(error.value()), "", name, error.message(), error.value());
}

}  // namespace

PackFileBytes readPackFile(const std::string& name) {
    std::error_code error;
    // Opened without waiting, so that a FIFO with no writer cannot hold the command up.
    posix::FileDescriptor file = posix::openFile(name, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, error);
    if (error) fail(name, error);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) fail(name, posix::lastError());
    if (!S_ISREG(status.st_mode)) {
        throw problemWith(name, "not a pack file: it is " + std::string(posix::fileTypeName(status.st_mode)),
                          FailureKind::NotAPack);
    }
    PackFileBytes pack;
    pack.length = status.st_size;
    constexpr std::size_t mostRead = (ScriptureCard::maxCards + 1) * ScriptureCard::recordLength;
    if (const std::error_code readError = posix::readAt(file.get(), pack.bytes, 0, mostRead))
        fail(name, readError);
    pack.length = std::max<std::int64_t>(pack.length, static_cast<std::int64_t>(pack.bytes.size()));
    return pack;
}

std::string textSourceName(const std::string& name) { return name == kStandardInput ? "<stdin>" : name; }

void readTextLines(const std::string& name, std::size_t longestLine,
                   const std::function<bool(std::string_view)>& line, const std::function<void()>& overlong) {
    std::error_code error;
    posix::FileDescriptor opened;
    if (name != kStandardInput) {
        opened = posix::openFile(name, O_RDONLY | O_NOCTTY, 0, error);
        if (error) fail(name, error);
    }
    const int descriptor = name == kStandardInput ? STDIN_FILENO : opened.get();
    std::string pending;
    bool skipping = false;  // the rest of an overlong line
    char buffer[65536];
    for (;;) {
        const ssize_t count =
            posix::retryOnInterrupt([&] { return ::read(descriptor, buffer, sizeof buffer); });
        if (count < 0) fail(textSourceName(name), posix::lastError());
        const bool ended = count == 0;
        std::string_view chunk(buffer, static_cast<std::size_t>(count));
        while (!chunk.empty()) {
            const std::size_t end = chunk.find('\n');
            const std::string_view piece = chunk.substr(0, end);
            if (!skipping) pending.append(piece);
            if (!skipping && pending.size() > longestLine) {
                skipping = true;
                pending.clear();
                overlong();
            }
            if (end == std::string_view::npos) break;
            chunk.remove_prefix(end + 1);
            if (!skipping && !line(pending)) return;
            skipping = false;
            pending.clear();
        }
        if (ended) {
            if (!pending.empty() && !skipping) line(pending);
            return;
        }
    }
}

}  // namespace corvalin
