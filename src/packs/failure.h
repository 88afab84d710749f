#pragma once

#include <stdexcept>
#include <string>

namespace corvalin {

// The kinds of failure the program tells apart, numbered by the codes its failure reports use.
enum class FailureKind : int {
    TableIndexOutOfRange = 9,
    DeviceTimeout = 24,
    DeviceFault = 25,
    OutOfPaper = 27,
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
    PackFull = 101,     // a card would go past the most a pack holds
    PackChanged = 102,  // another program changed the card meanwhile
    PackBusy = 103,     // another program holds the pack's lock too long
    Internal = 255,
};

// Thrown by file, device and table operations. It says what happened: the kind, the operation
// in words ("opening pack"), the file or device it concerns, why, and errno when there was one.
// Where the program goes on is decided by the place that catches it.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, std::string operation, std::string path, std::string cause, int error = 0);

    FailureKind kind() const { return kind_; }
    const std::string& operation() const { return operation_; }
    const std::string& path() const { return path_; }
    const std::string& cause() const { return cause_; }
    int error() const { return error_; }
    // "operation path: cause", for the fatal report.
    const char* where() const { return what(); }

private:
    FailureKind kind_;
    std::string operation_;
    std::string path_;
    std::string cause_;
    int error_;
};

// A short name for each kind, for the fatal report.
const char* failureKindName(FailureKind kind);

}  // namespace corvalin
