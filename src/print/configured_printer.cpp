#include <cstdlib>

#include "print/cups_printer.h"
#include "print/file_printer.h"
#include "ui/printer.h"

namespace corvalin {

std::unique_ptr<Printer> makeConfiguredPrinter() {
    const char* path = std::getenv("CORVALIN_PRINTER");
    if (path != nullptr && *path != '\0') return std::make_unique<FilePrinter>(path);
    return std::make_unique<CupsPrinter>();
}

}  // namespace corvalin
