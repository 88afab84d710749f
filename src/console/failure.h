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

// What failed, named for error recovery's rule table; the text is for the fatal report.
enum class FailingOperation {
    Other,
    ListPacksForChoosing,
    ListPacksForCardEntry,
    ListPacksForBrowser,
    ListPacksForCatalogue,
    OpenPackForLoading,
    DeleteEmptyPack,
    OpenPackForEditing,
};

// What failed, in words: the step ("opening pack"), the file it concerns, why, and errno.
struct FailureDetail {
    std::string step;
    std::string path;
    std::string cause;
    int error = 0;
};

// Thrown by file, device and table operations; caught where the program goes on.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, FailingOperation operation, std::string where)
        : std::runtime_error(where), kind_(kind), operation_(operation) {}
    Failure(FailureKind kind, FailingOperation operation, FailureDetail detail)
        : std::runtime_error(detail.step + " " + detail.path + ": " + detail.cause),
          kind_(kind),
          operation_(operation),
          detail_(std::move(detail)) {}

    FailureKind kind() const { return kind_; }
    FailingOperation operation() const { return operation_; }
    const char* where() const { return what(); }
    const FailureDetail& detail() const { return detail_; }

private:
    FailureKind kind_;
    FailingOperation operation_;
    FailureDetail detail_;
};

// A short name for each kind, for the fatal report.
const char* failureKindName(FailureKind kind);

}  // namespace corvalin
