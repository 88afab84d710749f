#pragma once

#include <memory>

#include "base/run_settings.h"
#include "ui/printer.h"

namespace corvalin {

// The printer the settings choose: CORVALIN_PRINTER names a device or file path, else the
// printing service's default destination.
std::unique_ptr<Printer> makeConfiguredPrinter(const RunSettings& settings);

}  // namespace corvalin
