#pragma once

#include "console/failure.h"
#include "console/text_console.h"
#include "shell/error_recovery.h"

namespace corvalin {

// The "*.PAK" listing of an editor screen. When no pack matches, only the path line stands and
// the screen goes on after the listing: that is `afterListing`, the screen's own continuation.
void listPackFiles(TextConsole& console, FailingOperation operation, Continuation afterListing);

}  // namespace corvalin
