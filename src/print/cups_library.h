#pragma once

#include <cups/cups.h>

#include "base/shared_library.h"

namespace corvalin {

// The libcups functions the printer uses.
// clang-format off
#define CORVALIN_CUPS_FUNCTIONS(X) \
    X(cupsAddOption) \
    X(cupsCancelJob2) \
    X(cupsCopyDestInfo) \
    X(cupsCreateDestJob) \
    X(cupsEncryption) \
    X(cupsFinishDestDocument) \
    X(cupsFreeDestInfo) \
    X(cupsFreeDests) \
    X(cupsFreeOptions) \
    X(cupsGetNamedDest) \
    X(cupsGetOption) \
    X(cupsLastError) \
    X(cupsLastErrorString) \
    X(cupsServer) \
    X(cupsStartDestDocument) \
    X(cupsWriteRequestData) \
    X(httpClose) \
    X(httpConnect2) \
    X(httpError) \
    X(ippPort)
// clang-format on

// libcups, with the thirty-odd libraries it needs, is loaded the first time something is
// printed: a program that only drills starts faster and stays small.
struct CupsLibrary {
    static constexpr const char* file = "libcups.so.2";
    CORVALIN_CUPS_FUNCTIONS(CORVALIN_LIBRARY_POINTER)
    void resolveAll(const auto& resolve) { CORVALIN_CUPS_FUNCTIONS(CORVALIN_LIBRARY_RESOLVE) }
};

// The loaded library. Throws Failure(DeviceIoError) when the printing system's library is
// not installed.
const CupsLibrary& cupsLibrary();

}  // namespace corvalin
