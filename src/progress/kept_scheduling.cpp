#include "progress/kept_scheduling.h"

#include <exception>
#include <system_error>

#include "progress/review_log.h"

namespace corvalin {

Scheduling withWeights(const Scheduling& asked, const WeightsFit& fit) {
    FsrsParameters parameters = asked.scheduler.parameters();
    parameters.weights = fit.weights;
    return Scheduling(asked.calendar.dayStartHour(), parameters);
}

Scheduling withKeptWeights(const std::filesystem::path& log, const Scheduling& asked) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(log, error)) return asked;
    try {
        const std::optional<WeightsFit> fit = ReviewLog(log, asked, ReviewLog::Access::ReadOnly).keptFit();
        return fit ? withWeights(asked, *fit) : asked;
    } catch (const std::exception&) {
        // Whoever opens the log next says what is wrong with it.
        return asked;
    }
}

Scheduling schedulingOfRun(const RunSettings& settings) {
    const Scheduling asked = schedulingOf(settings);
    return settings.progress.database ? withKeptWeights(*settings.progress.database, asked) : asked;
}

}  // namespace corvalin
