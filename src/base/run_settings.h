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
    std::string whyNone;     // for the user, when there is no database
    bool turnedOff = false;  // by the user, who needs no telling
};

// A setting as the user gave it, for messages that name it: LPDEST=laser.
struct NamedSetting {
    std::string name;
    std::string value;
};

// The settings of one run of the program, made once from its command line and its environment
// (settingsFrom, in the shell) and handed down. Nothing below main.cpp reads the environment or
// changes the working folder: every relative path here is already made whole from the folder
// the program was started in.
struct RunSettings {
    std::filesystem::path startFolder;                // where the program was started
    std::optional<std::filesystem::path> dataHome;    // XDG_DATA_HOME, else ~/.local/share
    std::optional<std::filesystem::path> packFolder;  // --packs DIR, else CORVALIN_PACKS
    ProgressSetting progress;                         // CORVALIN_PROGRESS, else in dataHome
    std::optional<std::filesystem::path> syncFolder;  // --sync DIR, else CORVALIN_SYNC
    std::string device;  // CORVALIN_DEVICE: this machine's name there; empty: the log's own
    std::string bible;   // CORVALIN_BIBLE; empty: the usual choice
    std::optional<std::filesystem::path> printerFile;  // CORVALIN_PRINTER
    std::optional<NamedSetting> printerQueue;          // LPDEST, else PRINTER, as lp takes them
    int dayStartHour = 4;                              // CORVALIN_DAY_STARTS: when a review day starts
    double desiredRetention = 0.9;                     // CORVALIN_RETENTION
    int newPerDay = 5;           // CORVALIN_NEW_PER_DAY: the new cards a day's practice teaches
    std::string paperSize;       // PAPERSIZE, as libpaper takes it: a4
    std::string paperTerritory;  // of the paper locale (LC_ALL, else LC_PAPER, else LANG): US
};

// The value of an environment variable, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

}  // namespace corvalin
