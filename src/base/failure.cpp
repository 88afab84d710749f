/*
 * Turns the parts of a failure into a message and maps errno values and failure kinds to the
 * program's own terms. A Failure builds its text once, while it is constructed, and keeps the
 * parts beside it, so a catcher can use either. The two free functions are plain tables that hold
 * no state.
 */
#include "base/failure.h"

#include <cerrno>
#include <utility>

namespace corvalin {
namespace {

std::string description(const std::string& operation, const std::string& path, const std::string& cause) {
    std::string text = operation;
    // Empty parts leave no stray blanks or colons: "opening pack", "a.dat" and "gone" give
    // "opening pack a.dat: gone", a path alone gives "a.dat: gone", and with neither the cause
    // stands by itself, as Failure::saying needs.
    if (!path.empty()) text += (text.empty() ? "" : " ") + path;
    return text.empty() ? cause : text + ": " + cause;
}

}  // namespace

// The base class is initialized before the members, so description() reads the strings before the
// moves below empty them.
Failure::Failure(FailureKind kind, std::string operation, std::string path, std::string cause, int error)
    : std::runtime_error(description(operation, path, cause)),
      kind_(kind),
      operation_(std::move(operation)),
      path_(std::move(path)),
      cause_(std::move(cause)),
      error_(error) {}

FailureKind kindOfSystemError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the file size limit; the program ignores SIGXFSZ so that it gets this
        return FailureKind::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return FailureKind::PermissionDenied;
    case ETIMEDOUT: return FailureKind::DeviceTimeout;
    // Any errno not listed ends here, 0 included, so a caller gets a kind even for an unexpected
    // error.
    default: return FailureKind::DeviceIoError;
    }
}

const char* failureKindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::TableIndexOutOfRange: return "more cards than a pack can hold";
    case FailureKind::DeviceTimeout: return "device timeout";
    case FailureKind::DeviceFault: return "device fault";
    case FailureKind::BadFileNameOrNumber: return "bad file name or number";
    case FailureKind::FileNotFound: return "file not found";
    case FailureKind::FileAlreadyOpen: return "file already open";
    case FailureKind::DeviceIoError: return "device input/output error";
    case FailureKind::DiskFull: return "disk full";
    case FailureKind::InputPastEnd: return "read past the end of a file";
    case FailureKind::BadFileName: return "bad file name";
    case FailureKind::PermissionDenied: return "permission denied";
    case FailureKind::NotAPack: return "not a pack file";
    case FailureKind::PathNotFound: return "path not found";
    case FailureKind::PackFull: return "pack full";
    case FailureKind::PackChanged: return "pack changed by another program";
    case FailureKind::PackBusy: return "pack in use by another program";
    case FailureKind::NotInstalled: return "not installed";
    case FailureKind::NotUnderstood: return "not understood";
    case FailureKind::NotFound: return "not found";
    case FailureKind::Damaged: return "damaged";
    case FailureKind::WrongUsage: return "wrong usage";
    case FailureKind::Busy: return "busy";
    case FailureKind::Unusable: return "unusable";
    case FailureKind::Internal: return "internal error";
    }
    // Reached by an int cast to FailureKind that matches no enumerator. Having no default above
    // lets compilers warn when a new kind lacks a name.
    return "unknown failure";
}

}  // namespace corvalin
