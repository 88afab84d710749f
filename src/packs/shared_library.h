#pragma once

#include <dlfcn.h>

#include <string>

namespace corvalin {

// A library of the system opened with dlopen, for the functions of it the program uses; loaded
// the first time it is needed, so that a run that never needs it neither waits for it nor holds
// its memory.
struct SharedLibrary {
    void* handle = nullptr;
    std::string problem;  // why it cannot be used, when there is no handle
};

SharedLibrary openSharedLibrary(const char* nameOrPath);

// The function of that name as a pointer of type Function, or null when the library lacks it.
template <typename Function>
Function functionIn(const SharedLibrary& library, const char* name) {
    return reinterpret_cast<Function>(::dlsym(library.handle, name));
}

}  // namespace corvalin
