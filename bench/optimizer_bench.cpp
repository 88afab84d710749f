// Fits FSRS-6 to the reviews of a simulated learner of about 100,000 reviews (goal: faster than
// the published optimiser on the same items) and reports the fit beside the learner's true
// weights:  optimizer_bench [test|bench] [--table FILE] [--weights FILE]
// --table writes the reviews for scripts/fsrs-reference/optimizer_figures.mjs, --weights the
// fitted weights, so that the script measures them with the reference's own evaluate.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "progress/fsrs/fsrs_evaluation.h"
#include "progress/fsrs/fsrs_optimizer.h"
#include "progress/fsrs/fsrs_review_table.h"
#include "review_simulation.h"

namespace corvalin::bench {
namespace {

FsrsWeights weightsOf(const std::string& text) {
    std::istringstream in(text);
    FsrsWeights weights{};
    for (double& w : weights) in >> w;
    return weights;
}

double distance(const FsrsWeights& a, const FsrsWeights& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

void printWeights(const char* name, const FsrsWeights& weights) {
    std::printf("%-9s", name);
    for (const double w : weights) std::printf(" %.4f", w);
    std::printf("\n");
}

}  // namespace
}  // namespace corvalin::bench

int main(int argc, char** argv) {
    using namespace corvalin;
    std::string name = "bench";
    const char* tablePath = nullptr;
    const char* weightsPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0 && i + 1 < argc) {
            tablePath = argv[++i];
        } else if (std::strcmp(argv[i], "--weights") == 0 && i + 1 < argc) {
            weightsPath = argv[++i];
        } else {
            name = argv[i];
        }
    }
    const bench::SimulatedLearner learner = bench::namedLearner(name);
    std::ostringstream table;
    bench::writeReviewTable(table, bench::simulatedReviews(learner));
    if (tablePath != nullptr) std::ofstream(tablePath) << table.str();
    // Read back as `corvalin optimize --from` reads it, the days starting at 4 a.m. UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    std::istringstream in(table.str());
    const TrainingSet set = readReviewTable(in, ReviewCalendar(4));

    constexpr int kRuns = 5;
    double fastest = INFINITY;
    FsrsWeights fitted{};
    for (int run = 0; run < kRuns; ++run) {
        const auto started = std::chrono::steady_clock::now();
        fitted = fittedWeights(set);
        fastest = std::min(fastest,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    const auto started = std::chrono::steady_clock::now();
    const Optimization whole = optimize(set);
    const double optimizeSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf("%zu cards, %zu reviews, %zu predicted\n", set.cards.size(), set.reviewCount(),
                set.items.size());
    std::printf("fit: %.3f s (fastest of %d); optimize with its check on later reviews: %.3f s\n", fastest,
                kRuns, optimizeSeconds);
    const ModelEvaluation defaults = evaluated(kFsrs6DefaultWeights, set);
    const ModelEvaluation ours = evaluated(fitted, set);
    const ModelEvaluation truth = evaluated(learner.memory, set);
    std::printf("log loss / RMSE(bins): defaults %.5f / %.5f, fitted %.5f / %.5f, true weights %.5f / %.5f\n",
                defaults.logLoss, defaults.rmseBins, ours.logLoss, ours.rmseBins, truth.logLoss,
                truth.rmseBins);
    std::printf("held out: defaults %.5f, fitted %.5f: %s\n",
                whole.heldOut ? whole.heldOut->defaults.logLoss : NAN,
                whole.heldOut ? whole.heldOut->fitted.logLoss : NAN, whole.kept ? "kept" : "not kept");
    bench::printWeights("true", learner.memory);
    bench::printWeights("fitted", fitted);
    bench::printWeights("defaults", kFsrs6DefaultWeights);
    std::printf("distance to the true weights: fitted %.4f, defaults %.4f\n",
                bench::distance(fitted, learner.memory),
                bench::distance(kFsrs6DefaultWeights, learner.memory));
    const auto reference =
        bench::referenceFigures(std::string(CORVALIN_FIXTURES) + "/fsrs_optimizer_reference.tsv", name);
    if (reference.contains("reference_weights")) {
        const FsrsWeights theirs = bench::weightsOf(reference.at("reference_weights"));
        bench::printWeights("reference", theirs);
        std::printf(
            "reference (recorded in the fixture): fit %s s, log loss / RMSE(bins) %s / %s, distance %.4f\n",
            reference.at("reference_seconds").c_str(), reference.at("reference_log_loss").c_str(),
            reference.at("reference_rmse_bins").c_str(), bench::distance(theirs, learner.memory));
    }
    if (weightsPath != nullptr) {
        std::ofstream out(weightsPath);
        for (const double w : fitted) out << w << '\n';
    }
    return 0;
}
