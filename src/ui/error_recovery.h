#pragma once

#include "base/failure.h"

namespace corvalin {

// The rule tables of error recovery. A place that can go on after a failure catches it there,
// at its own call site, and asks its table what the failure's kind means for it; a failure
// that no place goes on from reaches the fatal report.

// A failure while the pack named at a pack prompt is opened or loaded.
enum class PromptContinuation {
    DamagedPack,        // the damaged-pack message, then the prompt from its start
    AskAgain,           // the listing and the prompt again, without a message
    AskAgainSayingWhy,  // the listing and the prompt again, with a line that says why
    BackToMenu,         // the name is none the file system takes: the menu drawn again
    FatalReport,
};
PromptContinuation continuationAtPackPrompt(FailureKind kind);

// A failure while the editor saves a card.
enum class SaveContinuation {
    KeepCardOnScreen,  // another program has the pack: the typed card stays, unsaved
    BackToEditMenu,    // the card cannot be saved now: say why, then the edit menu
    FatalReport,
};
SaveContinuation continuationAfterFailedSave(FailureKind kind);

}  // namespace corvalin
