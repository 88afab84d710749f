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
    PathNotFound = 76,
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

// Thrown by file, device and table operations; caught where the program goes on.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, FailingOperation operation, std::string where)
        : std::runtime_error(where), kind_(kind), operation_(operation) {}

    FailureKind kind() const { return kind_; }
    FailingOperation operation() const { return operation_; }
    const char* where() const { return what(); }

private:
    FailureKind kind_;
    FailingOperation operation_;
};

// A short name for each kind, for the fatal report.
const char* failureKindName(FailureKind kind);

}  // namespace corvalin
