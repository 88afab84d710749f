#include "print/configured_printer.h"

#include "print/cups_printer.h"
#include "print/file_printer.h"

namespace corvalin {

std::unique_ptr<Printer> makeConfiguredPrinter(const RunSettings& settings) {
    if (settings.printerFile) return std::make_unique<FilePrinter>(*settings.printerFile);
    return std::make_unique<CupsPrinter>(settings.printerQueue);
}

}  // namespace corvalin
