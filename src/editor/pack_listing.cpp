#include "editor/pack_listing.h"

#include "console/list_files.h"

namespace corvalin {

void listPackFiles(TextConsole& console, FailingOperation operation, Continuation afterListing) {
    try {
        listFiles(console, "*.PAK", operation);
    } catch (const Failure& failure) {
        if (continuationFor(failure) != afterListing) throw;
    }
}

}  // namespace corvalin
