#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/result.h"
#include "packs/posix_file.h"

// Where the grades of a run wait until the log takes them: a file of the run's own beside the
// log, or, when the log's folder cannot take it (a full disk, a folder that may only be read), in
// a spare folder of the user's. A file is held by its run with an exclusive lock for as long as
// the run lives, and its name is the run's alone: a file that no live run holds was left behind,
// by whichever run, and the next program that writes the log takes it in.

namespace corvalin {

// The places of the waiting files of one log.
struct WaitingPlaces {
    std::filesystem::path log;
    std::optional<std::filesystem::path> spare;  // $XDG_STATE_HOME/corvalin, else ~/.local/state/corvalin
};

// The file in which this run's grades wait, held.
class WaitingFile {
public:
    // A new file of this run's, in `folder` (made when missing), held. Fails as the system says.
    static Result<WaitingFile> make(const WaitingPlaces& places, bool spare);

    // Appends lines as they are, each with its end.
    std::error_code append(std::string_view lines);
    // On the disk, whatever stops the machine.
    std::error_code sync();
    // Nothing waits any more: the file is emptied, or, with `remove`, gone.
    void empty();
    void remove();

    const std::filesystem::path& path() const { return path_; }
    bool isSpare() const { return spare_; }

private:
    WaitingFile(std::filesystem::path path, posix::FileDescriptor file, bool spare)
        : path_(std::move(path)), file_(std::move(file)), spare_(spare) {}

    std::filesystem::path path_;
    posix::FileDescriptor file_;
    bool spare_ = false;
};

// A waiting file left behind, held while it is taken in.
struct LeftWaiting {
    std::filesystem::path path;
    posix::FileDescriptor file;
    std::vector<std::string>
        lines;  // its whole lines: one being written when its run was killed may lack its end
};

// The waiting files of the log that no live run holds, each held now, with their lines.
std::vector<LeftWaiting> leftWaiting(const WaitingPlaces& places);

// The grades given in every waiting file of the log, held or not: those not yet in it.
int gradesWaiting(const WaitingPlaces& places);

}  // namespace corvalin
