/*
 * Writes fitted weights and the figures of their fit as two texts, and reads both back into one
 * fit. The weights are a comma-separated list whose order is their only label, while the figures
 * are found by name, so their lines may come in another order. Both directions share the name
 * constants and the number format, and reading gives a whole fit or nothing.
 */
#include "progress/fsrs/weights_fit.h"

#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

#include "progress/fsrs/iso_time.h"
#include "progress/fsrs/tab_text.h"

namespace corvalin {
namespace {

// The names of the figures, in the tables of `corvalin optimize --format tsv` and in the log.
constexpr std::string_view kTime = "time";
constexpr std::string_view kCards = "cards";
constexpr std::string_view kReviews = "reviews";
constexpr std::string_view kLossOfDefaults = "log_loss_default";
constexpr std::string_view kLossOfFit = "log_loss_fitted";
constexpr std::string_view kRmseOfDefaults = "rmse_bins_default";
constexpr std::string_view kRmseOfFit = "rmse_bins_fitted";

// The shortest text that reads back as the same number.
std::string numberText(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminating zero, hence the string made from the two pointers.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("nan");
}

}  // namespace

std::string weightsText(const FsrsWeights& weights) {
    std::string text;
    for (const double weight : weights) text += (text.empty() ? "" : ",") + numberText(weight);
    return text;
}

std::optional<FsrsWeights> weightsOfText(std::string_view text) {
    FsrsWeights weights{};
    std::size_t count = 0;
    // The bound is <= so that an empty piece after a last comma is still read, and refused: "1,2,"
    // has a third piece, which is no number. After the last piece, start is size + 1 and the loop
    // ends.
    for (std::size_t start = 0; start <= text.size(); ++count) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::optional<double> weight = numberIn<double>(text.substr(start, comma - start));
        // The count is tested before the store below, so one weight too many is refused rather
        // than written past the array. from_chars also reads "nan" and "inf", which isfinite keeps
        // out.
        if (count == kFsrsWeightCount || !weight || !std::isfinite(*weight)) return std::nullopt;
        weights[count] = *weight;
        start = comma + 1;
    }
    if (count != kFsrsWeightCount) return std::nullopt;
    return clampedWeights(weights);
}

std::vector<std::pair<std::string, std::string>> figuresOf(const WeightsFit& fit) {
    return {{std::string(kCards), std::to_string(fit.cards)},
            {std::string(kReviews), std::to_string(fit.reviews)},
            {std::string(kLossOfDefaults), numberText(fit.defaults.logLoss)},
            {std::string(kLossOfFit), numberText(fit.fitted.logLoss)},
            {std::string(kRmseOfDefaults), numberText(fit.defaults.rmseBins)},
            {std::string(kRmseOfFit), numberText(fit.fitted.rmseBins)}};
}

std::string fitText(const WeightsFit& fit) {
    std::string text = std::string(kTime) + '\t' + isoTime(fit.time) + '\n';
    for (const auto& [name, value] : figuresOf(fit))
        text.append(name).append(1, '\t').append(value).append(1, '\n');
    return text;
}

std::optional<WeightsFit> fitOfTexts(std::string_view weights, std::string_view fit) {
    std::map<std::string, std::string, std::less<>> figures;
    for (std::size_t start = 0; start < fit.size();) {
        const std::size_t end = std::min(fit.find('\n', start), fit.size());
        const std::string_view line = fit.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        // A line without a tab is passed over, and a name no one asks for does no harm. emplace
        // keeps the first value when a name comes twice.
        if (tab != std::string_view::npos) figures.emplace(line.substr(0, tab), line.substr(tab + 1));
        start = end + 1;
    }
    // A missing figure comes back as empty text, which numberIn refuses, so absent and unreadable
    // numbers end alike. The views point into the map, which stays unchanged from here on.
    const auto figure = [&](std::string_view name) -> std::string_view {
        const auto found = figures.find(name);
        return found == figures.end() ? std::string_view() : std::string_view(found->second);
    };
    const std::optional<FsrsWeights> held = weightsOfText(weights);
    const std::optional<std::chrono::sys_seconds> time = momentOfIsoTime(figure(kTime));
    const auto cards = numberIn<std::size_t>(figure(kCards));
    const auto reviews = numberIn<std::size_t>(figure(kReviews));
    const auto lossBefore = numberIn<double>(figure(kLossOfDefaults));
    const auto lossAfter = numberIn<double>(figure(kLossOfFit));
    const auto rmseBefore = numberIn<double>(figure(kRmseOfDefaults));
    const auto rmseAfter = numberIn<double>(figure(kRmseOfFit));
    if (!held || !time || !cards || !reviews || !lossBefore || !lossAfter || !rmseBefore || !rmseAfter) {
        return std::nullopt;
    }
    // Filled by position: each evaluation takes its log loss first, then its RMSE.
    return WeightsFit{*held, *time, *cards, *reviews, {*lossBefore, *rmseBefore}, {*lossAfter, *rmseAfter}};
}

}  // namespace corvalin
