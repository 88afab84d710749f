#include "packs/failure.h"

#include <utility>

namespace corvalin {

Failure::Failure(FailureKind kind, std::string operation, std::string path, std::string cause, int error)
    : std::runtime_error(operation + (path.empty() ? "" : " " + path) + ": " + cause),
      kind_(kind),
      operation_(std::move(operation)),
      path_(std::move(path)),
      cause_(std::move(cause)),
      error_(error) {}

const char* failureKindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::TableIndexOutOfRange: return "more cards than a pack can hold";
    case FailureKind::DeviceTimeout: return "device timeout";
    case FailureKind::DeviceFault: return "device fault";
    case FailureKind::OutOfPaper: return "out of paper";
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
    case FailureKind::Internal: return "internal error";
    }
    return "unknown failure";
}

}  // namespace corvalin
