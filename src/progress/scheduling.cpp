/*
 * Builds the Scheduling of a run from its settings and gives it a text form by which two can be
 * compared.
 */
#include "progress/scheduling.h"

#include <cstdio>

namespace corvalin {

Scheduling schedulingOf(const RunSettings& settings) {
    FsrsParameters parameters;
    parameters.desiredRetention = settings.desiredRetention;
    return Scheduling(settings.dayStartHour, parameters);
}

// Weights are compared to six significant digits: a smaller difference gives the same text. A
// retention of 0.9 is written as 0.900000.
std::string Scheduling::fingerprint() const {
    const FsrsParameters& parameters = scheduler.parameters();
    std::string text = "day start " + std::to_string(calendar.dayStartHour());
    char number[32];
    std::snprintf(number, sizeof number, "%.6f", parameters.desiredRetention);
    text += "; retention " + std::string(number) + "; weights";
    for (const double weight : parameters.weights) {
        std::snprintf(number, sizeof number, " %.6g", weight);
        text += number;
    }
    return text;
}

}  // namespace corvalin
