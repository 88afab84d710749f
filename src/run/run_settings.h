#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cards/paper.h"
#include "packs/pack_folder.h"
#include "progress/log/log_settings.h"
#include "progress/sync/sync_settings.h"
#include "ui/printer.h"

namespace corvalin {

// The settings of one run of the program, made once from its command line and its environment
// (settingsFrom) and handed down: each layer's own value, which is all that layer is given.
// Nothing below main.cpp reads the environment or changes the working folder: every relative
// path here is already made whole from the folder the program was started in.
struct RunSettings {
    std::filesystem::path startFolder;  // where the program was started
    PackFolder packs;                   // --packs DIR, else CORVALIN_PACKS, else found
    LogSettings log;                    // CORVALIN_PROGRESS, CORVALIN_DAY_STARTS, CORVALIN_RETENTION
    SyncSettings sync;                  // --sync DIR, else CORVALIN_SYNC; CORVALIN_DEVICE
    std::string bible;                  // CORVALIN_BIBLE; empty: the usual choice
    PrinterSettings printer;            // CORVALIN_PRINTER, else LPDEST or PRINTER
    PaperSettings paper;                // PAPERSIZE and the paper locale
    int newPerDay = 5;                  // CORVALIN_NEW_PER_DAY: the new cards a day's practice teaches
};

// The value of an environment variable, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

}  // namespace corvalin
