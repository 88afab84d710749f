#include "ui/error_recovery.h"

namespace corvalin {

PromptContinuation continuationAtPackPrompt(FailureKind kind) {
    switch (kind) {
    case FailureKind::TableIndexOutOfRange:
    case FailureKind::FileAlreadyOpen:
    case FailureKind::InputPastEnd: return PromptContinuation::DamagedPack;
    case FailureKind::FileNotFound: return PromptContinuation::AskAgain;
    case FailureKind::NotFound:  // several packs are the name in different cases
    case FailureKind::PathNotFound:
    case FailureKind::PermissionDenied:
    case FailureKind::NotAPack: return PromptContinuation::AskAgainSayingWhy;
    case FailureKind::BadFileName:
    case FailureKind::BadFileNameOrNumber: return PromptContinuation::BackToMenu;
    default: return PromptContinuation::FatalReport;
    }
}

SaveContinuation continuationAfterFailedSave(FailureKind kind) {
    switch (kind) {
    case FailureKind::PackChanged:
    case FailureKind::PackBusy: return SaveContinuation::KeepCardOnScreen;
    case FailureKind::DiskFull:
    case FailureKind::DeviceIoError:
    case FailureKind::PermissionDenied:
    case FailureKind::PackFull: return SaveContinuation::BackToEditMenu;
    default: return SaveContinuation::FatalReport;
    }
}

}  // namespace corvalin
