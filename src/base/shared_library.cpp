/*
 * Loads a library through dlopen and reports a null handle as NotInstalled with dlerror's text.
 */
#include "base/shared_library.h"

namespace corvalin {

Result<SharedLibrary> SharedLibrary::open(const std::string& nameOrPath) {
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    void* handle = ::dlopen(nameOrPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return Failure(FailureKind::NotInstalled, "loading", nameOrPath, ::dlerror());
    return SharedLibrary(handle, nameOrPath);
}

}  // namespace corvalin
