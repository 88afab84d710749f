#include "print/cups_library.h"

namespace corvalin {

const CupsLibrary& cupsLibrary() {
    const Result<const CupsLibrary*>& loaded = loadedLibrary<CupsLibrary>();
    if (!loaded) {
        // For the printer, a printing system that is not there is a device that does not answer.
        throw Failure(FailureKind::DeviceIoError, "printing: loading the printing system's library", "",
                      loaded.failure().cause());
    }
    return **loaded;
}

}  // namespace corvalin
