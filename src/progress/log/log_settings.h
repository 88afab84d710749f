#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "progress/fsrs/scheduling.h"

namespace corvalin {

// Where the review log is kept, or why it is not, and the scheduling the user asks of it.
struct LogSettings {
    std::optional<std::filesystem::path> database;  // CORVALIN_PROGRESS, else in the data folder
    std::string whyNone;                            // for the user, when there is no database
    bool turnedOff = false;                         // by the user, who needs no telling
    // Where grades wait when the log's folder cannot take them: $XDG_STATE_HOME/corvalin, else
    // ~/.local/state/corvalin.
    std::optional<std::filesystem::path> spare;
    SchedulingSettings scheduling;
};

}  // namespace corvalin
