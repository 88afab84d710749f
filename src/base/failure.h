#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace corvalin {

// The kinds of failure the program tells apart, numbered by the codes its failure reports use.
enum class FailureKind : int {
    TableIndexOutOfRange = 9,
    DeviceTimeout = 24,
    DeviceFault = 25,
    BadFileNameOrNumber = 52,
    FileNotFound = 53,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    DiskFull = 61,
    InputPastEnd = 62,
    BadFileName = 64,
    PermissionDenied = 70,
    NotAPack = 75,  // a folder, FIFO, device or socket where a pack file was named
    PathNotFound = 76,
    PackFull = 101,       // a card would go past the most a pack holds
    PackChanged = 102,    // another program changed the card meanwhile
    PackBusy = 103,       // another program holds the pack's lock too long
    NotInstalled = 110,   // a library, plugin or Bible that the work needs is not there
    NotUnderstood = 111,  // a reference, setting or other text the program cannot read
    NotFound = 112,       // what a text names does not exist: a Bible, a verse, a pack
    Damaged = 113,        // a file of the program's own that is not what it should be
    WrongUsage = 114,     // a command called the wrong way
    Busy = 115,           // another program holds it longer than the program waits
    Unusable = 116,       // a terminal that cannot show the program
    Internal = 255,
};

// What went wrong, in the program's one vocabulary: the kind, the operation in words ("opening
// pack"), the file, device or text it concerns, why, and errno when there was one. File, device
// and table operations throw it, and the place that catches it decides where the program goes
// on; a look-up that may simply find nothing returns it in a Result.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, std::string operation, std::string path, std::string cause, int error = 0);
    // A failure told in one sentence for the user, where no file or operation needs naming.
    static Failure saying(FailureKind kind, std::string sentence) {
        return Failure(kind, "", "", std::move(sentence));
    }

    FailureKind kind() const { return kind_; }
    const std::string& operation() const { return operation_; }
    const std::string& path() const { return path_; }
    const std::string& cause() const { return cause_; }
    int error() const { return error_; }
    // "operation path: cause", the parts that are there, for the fatal report and messages.
    const char* where() const { return what(); }

private:
    FailureKind kind_;
    std::string operation_;
    std::string path_;
    std::string cause_;
    int error_;
};

// The kind of a failed write or device operation from its errno: a full disk (or quota, or file
// size limit), a refusal, a timeout, else an input/output error.
FailureKind kindOfSystemError(int error);

// A short name for each kind, for the fatal report.
const char* failureKindName(FailureKind kind);

}  // namespace corvalin
