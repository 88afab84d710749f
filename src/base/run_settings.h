#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace corvalin {

// Where the review log is kept, or why it is not.
struct ProgressSetting {
    std::optional<std::filesystem::path> database;
    std::string whyNone;  // for the user, when there is no database
};

// A setting as the user gave it, for messages that name it: LPDEST=laser.
struct NamedSetting {
    std::string name;
    std::string value;
};

// The settings of one run of the program, made once from its command line and its environment
// and handed down. Nothing below main.cpp reads the environment or changes the working folder:
// every relative path here is already made whole from the folder the program was started in.
struct RunSettings {
    std::filesystem::path startFolder;                 // where the program was started
    std::optional<std::filesystem::path> dataHome;     // XDG_DATA_HOME, else ~/.local/share
    std::optional<std::filesystem::path> packFolder;   // --packs DIR, else CORVALIN_PACKS
    ProgressSetting progress;                          // CORVALIN_PROGRESS, else in dataHome
    std::string bible;                                 // CORVALIN_BIBLE; empty: the usual choice
    std::optional<std::filesystem::path> printerFile;  // CORVALIN_PRINTER
    std::optional<NamedSetting> printerQueue;          // LPDEST, else PRINTER, as lp takes them
};

// The value of an environment variable, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The settings from the environment and the --packs option, for a program started in
// `startFolder`. Fails with NotUnderstood, naming the setting, when one cannot be read.
Result<RunSettings> settingsFrom(const Environment& environment, const std::filesystem::path& startFolder,
                                 const std::optional<std::string>& packsOption);

}  // namespace corvalin
