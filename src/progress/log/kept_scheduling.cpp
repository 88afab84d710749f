/*
 * Chooses the weights a run schedules under before its log is opened for use: those fitted in the
 * log if they can be read, else the ones already in the scheduling asked for.
 */
#include "progress/log/kept_scheduling.h"

#include <exception>
#include <system_error>

#include "progress/log/review_log.h"

namespace corvalin {

Scheduling withWeights(const Scheduling& asked, const WeightsFit& fit) {
    // Starts from a copy of the parameters asked for, so that only the weights differ; the day's
    // start hour is carried over separately.
    FsrsParameters parameters = asked.scheduler.parameters();
    parameters.weights = fit.weights;
    return Scheduling(asked.calendar.dayStartHour(), parameters);
}

Scheduling withKeptWeights(const std::filesystem::path& log, const Scheduling& asked) {
    std::error_code error;
    // With an error code this gives false instead of throwing, so a path that cannot be examined
    // also leaves `asked` as it is.
    if (!std::filesystem::is_regular_file(log, error)) return asked;
    try {
        const std::optional<WeightsFit> fit = ReviewLog(log, asked, ReviewLog::Access::ReadOnly).keptFit();
        return fit ? withWeights(asked, *fit) : asked;
    } catch (const std::exception&) {
        // Whoever opens the log next says what is wrong with it.
        return asked;
    }
}

Scheduling schedulingOfRun(const LogSettings& settings) {
    const Scheduling asked(settings.scheduling, kFsrs6DefaultWeights);
    return settings.database ? withKeptWeights(*settings.database, asked) : asked;
}

}  // namespace corvalin
