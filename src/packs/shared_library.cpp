#include "packs/shared_library.h"

namespace corvalin {

SharedLibrary openSharedLibrary(const char* nameOrPath) {
    void* handle = ::dlopen(nameOrPath, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {nullptr, ::dlerror()};
    return {handle, {}};
}

}  // namespace corvalin
