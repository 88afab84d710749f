/*
 * Builds a calendar and a scheduler from the user's settings and a set of weights, and gives them
 * back as settings or as one text that can be compared.
 */
#include "progress/fsrs/scheduling.h"

#include <cstdio>

namespace corvalin {
namespace {

FsrsParameters parametersOf(const SchedulingSettings& settings, const FsrsWeights& weights) {
    FsrsParameters parameters;
    parameters.weights = weights;
    parameters.desiredRetention = settings.desiredRetention;
    return parameters;
}

}  // namespace

Scheduling::Scheduling(const SchedulingSettings& settings, const FsrsWeights& weights)
    : Scheduling(settings.dayStartHour, parametersOf(settings, weights)) {}

SchedulingSettings Scheduling::settings() const {
    return {calendar.dayStartHour(), scheduler.parameters().desiredRetention};
}

std::string Scheduling::fingerprint() const {
    const FsrsParameters& parameters = scheduler.parameters();
    std::string text = "day start " + std::to_string(calendar.dayStartHour());
    char number[32];
    std::snprintf(number, sizeof number, "%.6f", parameters.desiredRetention);
    text += "; retention " + std::string(number) + "; weights";
    // Six significant digits each: 0.12345678 and 0.12345679 both become 0.123457, so a difference
    // that small leaves the fingerprint as it was, while a change to the format or the order
    // alters it.
    for (const double weight : parameters.weights) {
        std::snprintf(number, sizeof number, " %.6g", weight);
        text += number;
    }
    return text;
}

}  // namespace corvalin
