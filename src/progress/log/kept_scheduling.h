#pragma once

#include <filesystem>

#include "progress/fsrs/scheduling.h"
#include "progress/fsrs/weights_fit.h"
#include "progress/log/log_settings.h"

namespace corvalin {

// The scheduling asked for, with the weights of this fit in place of the defaults.
Scheduling withWeights(const Scheduling& asked, const WeightsFit& fit);

// The scheduling asked for, with the weights the log keeps (fitted to the user's reviews by
// `corvalin optimize`) in place of the defaults when it keeps any it can read. Reads the log and
// writes nothing; a log that is missing or cannot be read keeps none.
Scheduling withKeptWeights(const std::filesystem::path& log, const Scheduling& asked);

// The scheduling the settings ask for, with the weights of the log they name (withKeptWeights).
Scheduling schedulingOfRun(const LogSettings& settings);

}  // namespace corvalin
