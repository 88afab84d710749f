#include "print/configured_printer.h"

#include "base/failure.h"
#include "print/file_printer.h"

namespace corvalin {
namespace {

void requireReady(Printer& printer) {
    if (const Readiness readiness = printer.isReady(); !readiness)
        throw Failure::saying(FailureKind::DeviceFault, "cannot print: " + readiness.failure().cause());
}

}  // namespace

std::unique_ptr<Printer> makeConfiguredPrinter(const PrinterSettings& settings) {
    if (settings.file) return std::make_unique<FilePrinter>(*settings.file);
    return std::make_unique<CupsPrinter>(settings.queue);
}

void printDocument(const PrinterSettings& settings, std::string_view title, std::string_view document,
                   const char* format, std::span<const JobOption> options) {
    if (settings.file) {
        FilePrinter printer(*settings.file);
        requireReady(printer);
        printer.appendDocument(document);
        return;
    }
    CupsPrinter printer(settings.queue);
    requireReady(printer);
    printer.printDocument(title, document, format, options);
}

}  // namespace corvalin
