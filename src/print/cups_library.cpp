#include "print/cups_library.h"

#include "packs/failure.h"
#include "packs/shared_library.h"

namespace corvalin {
namespace {

// Gives the reason why the library cannot be used, or nothing when it was loaded.
std::string load(CupsLibrary& library) {
    const SharedLibrary cups = openSharedLibrary("libcups.so.2");
    if (cups.handle == nullptr) return cups.problem;
#define CORVALIN_CUPS_RESOLVE(name)                                 \
    library.name = functionIn<decltype(library.name)>(cups, #name); \
    if (library.name == nullptr) return "libcups.so.2 lacks " #name;
    CORVALIN_CUPS_FUNCTIONS(CORVALIN_CUPS_RESOLVE)
#undef CORVALIN_CUPS_RESOLVE
    return {};
}

}  // namespace

const CupsLibrary& cupsLibrary() {
    static CupsLibrary library;
    static const std::string problem = load(library);
    if (!problem.empty()) {
        throw Failure(FailureKind::DeviceIoError, "printing: loading the printing system's library", "",
                      problem);
    }
    return library;
}

}  // namespace corvalin
