#include "print/cups_library.h"

#include <dlfcn.h>

#include "packs/failure.h"

namespace corvalin {
namespace {

// Gives the reason why the library cannot be used, or nothing when it was loaded.
std::string load(CupsLibrary& library) {
    void* handle = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return ::dlerror();
#define CORVALIN_CUPS_RESOLVE(name)                                                  \
    library.name = reinterpret_cast<decltype(library.name)>(::dlsym(handle, #name)); \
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
