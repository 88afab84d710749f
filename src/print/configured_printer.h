#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "print/cups_printer.h"
#include "ui/printer.h"

namespace corvalin {

// The printer the settings choose: CORVALIN_PRINTER names a device or file path, else the
// printing service's default destination.
std::unique_ptr<Printer> makeConfiguredPrinter(const PrinterSettings& settings);

// Prints a whole document on the printer the settings choose: appended, as it is, to the device
// or file of CORVALIN_PRINTER, else one job of `format` (a MIME type) named `title`, with
// `options`, for the default destination. Throws Failure: DeviceFault, saying why, when the
// printer is not ready.
void printDocument(const PrinterSettings& settings, std::string_view title, std::string_view document,
                   const char* format, std::span<const JobOption> options);

}  // namespace corvalin
