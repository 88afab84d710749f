#include "commands/optimize_command.h"

#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <vector>

#include "bible/bible_library.h"
#include "commands/command_files.h"
#include "commands/interrupt_request.h"
#include "commands/log_reading.h"
#include "commands/progress_line.h"
#include "progress/fsrs/fsrs_optimizer.h"
#include "progress/fsrs/fsrs_review_table.h"
#include "progress/keeper/progress_keeper.h"
#include "progress/log/review_log.h"

namespace corvalin {
namespace {

// Far more than a line of a review table needs; a longer one is refused.
constexpr std::size_t kLongestLine = 65536;
// How many reviews are read between looks at Ctrl-C.
constexpr std::size_t kReviewsBetweenLooks = 4096;

void stopWhenAsked(const InterruptRequest& interrupt) {
    if (interrupt.stopAsked().load()) throw OptimizationStopped();
}

// The reviews of a table such as `corvalin reviews` writes.
TrainingSet reviewsOfTable(const std::string& name, const ReviewCalendar& calendar,
                           const InterruptRequest& interrupt) {
    const std::string source = textSourceName(name);
    ReviewTableReader reader;
    std::size_t lines = 0;
    try {
        readTextLines(
            name, kLongestLine,
            [&](std::string_view line) {
                ++lines;
                if (lines % kReviewsBetweenLooks == 0) stopWhenAsked(interrupt);
                reader.read(line);
                return true;
            },
            [&] {
                throw problemWith(source, "line " + std::to_string(lines + 1) + ": longer than " +
                                              std::to_string(kLongestLine) + " characters");
            });
        return reader.trainingSet(calendar);
    } catch (const ReviewTableProblem& problem) {
        throw problemWith(source, problem.cause());
    }
}

// The rated reviews of the log; none when it is not made yet.
TrainingSet reviewsOfLog(const LogSettings& settings, const ReviewCalendar& calendar,
                         const InterruptRequest& interrupt, ProgressLine& progress, std::ostream& err) {
    std::optional<ReviewLog> log;
    openLogToRead(settings, log);
    std::vector<TimedReview> reviews;
    if (log) {
        log->reader().forEachRatedGrade([&](std::int64_t card, const Review& grade) {
            if (reviews.size() % kReviewsBetweenLooks == 0) stopWhenAsked(interrupt);
            reviews.push_back({card, grade.time, *grade.rating});
            return true;
        });
        progress.clear();
        reportUnreadableRows(*log, err);
    }
    return trainingSetOf(reviews, calendar);
}

void writeTable(std::ostream& out, const WeightsFit& fit) {
    for (const auto& [name, value] : figuresOf(fit)) out << name << '\t' << value << '\n';
    out << "parameters\t" << weightsText(fit.weights) << '\n';
}

void writeReport(std::ostream& out, const WeightsFit& fit) {
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  "                   log loss  RMSE(bins)\n"
                  "  default weights  %8.4f  %10.4f\n"
                  "  fitted weights   %8.4f  %10.4f\n",
                  fit.defaults.logLoss, fit.defaults.rmseBins, fit.fitted.logLoss, fit.fitted.rmseBins);
    out << "Fitted to " << fit.reviews << " reviews of " << fit.cards << " cards.\n" << figures;
    std::string weights;
    for (std::size_t i = 0; i < fit.weights.size(); ++i) {
        char weight[32];
        std::snprintf(weight, sizeof weight, "%s%.4f",
                      i == 0       ? ""
                      : i % 7 == 0 ? ",\n  "
                                   : ", ",
                      fit.weights[i]);
        weights += weight;
    }
    out << "FSRS-6 weights:\n  " << weights << '\n';
}

// What the check on the latest reviews found, in words.
std::string checkText(const Optimization::HeldOut& check) {
    char losses[96];
    std::snprintf(losses, sizeof losses, " (log loss %.4f against %.4f)", check.fitted.logLoss,
                  check.defaults.logLoss);
    return losses;
}

// Whether the weights may be kept, and why, in one sentence.
std::string verdictOf(const Optimization& found, bool dryRun) {
    if (!found.heldOut) {
        return "There are too few reviews to check the weights on the latest of them: they are not kept.";
    }
    const std::string check = checkText(*found.heldOut);
    if (!found.kept) {
        return "Weights fitted to the earlier reviews predict the latest no better than the defaults" +
               check + ": they are not kept.";
    }
    return "Weights fitted to the earlier reviews predict the latest better than the defaults" + check +
           (dryRun ? "; with --dry-run they are not kept."
                   : ", and are kept: every schedule uses them from now on.");
}

int runOptimize(const CommandArguments& arguments, CommandContext& context) {
    const auto format = arguments.options.find("--format");
    const bool tsv = format != arguments.options.end();
    if (tsv && format->second != "tsv") throw usageFailure("--format takes only tsv");
    if (!arguments.operands.empty())
        throw usageFailure("takes no operands; the reviews of a file come with --from");
    const bool dryRun = arguments.has("--dry-run");
    const RunSettings& settings = context.settings;
    // Asked before the work, so that a refusal costs nothing.
    if (!dryRun && !settings.log.database) {
        throw Failure::saying(FailureKind::NotFound,
                              settings.log.whyNone + "; with --dry-run the weights are only shown");
    }
    // Reviews are counted in the review days the user asks for.
    const ReviewCalendar calendar(settings.log.scheduling.dayStartHour);

    const InterruptRequest interrupt;
    ProgressLine progress(context.streams.err, context.streams.errIsTerminal);
    std::optional<Optimization> found;
    try {
        const auto from = arguments.options.find("--from");
        progress.show(from != arguments.options.end() ? "Reading the reviews" : "Reading the review log");
        const TrainingSet set =
            from != arguments.options.end()
                ? reviewsOfTable(from->second, calendar, interrupt)
                : reviewsOfLog(settings.log, calendar, interrupt, progress, context.streams.err);
        const auto fitting = [&](double done) { progress.show("Fitting the weights", done); };
        fitting(0);
        found = optimize(set, {fitting, &interrupt.stopAsked()});
    } catch (const OptimizationStopped&) {
        progress.clear();
        context.streams.err << "corvalin: stopped; nothing was changed\n";
        return 128 + SIGINT;
    }
    progress.clear();

    const WeightsFit fit{found->weights,  ProgressKeeper::systemNow(),
                         found->cards,    found->reviews,
                         found->defaults, found->fitted};
    std::ostream& out = context.streams.out;
    std::ostream& verdict = tsv ? context.streams.err : out;
    if (tsv) {
        writeTable(out, fit);
    } else {
        writeReport(out, fit);
    }
    if (found->kept && !dryRun) {
        ReviewLog(*settings.log.database, ReviewLog::Access::ReadWrite, settings.log.scheduling,
                  CardNamer(BibleLibrary::preferring(settings.bible).verseNamer()))
            .keepFit(fit);
    }
    verdict << verdictOf(*found, dryRun) << '\n';
    return 0;
}

constexpr std::array<KnownOption, 3> kOptimizeOptions = {
    {{"--from", true}, {"--dry-run"}, {"--format", true}}};

}  // namespace

const Command optimizeCommand = {
    .name = "optimize",
    .synopsis = "[--from FILE] [--dry-run] [--format tsv]",
    .summary = "fit the scheduler's weights to your own reviews",
    .details =
        "Fits the 21 weights of the FSRS-6 scheduler to the rated reviews of the\n"
        "progress log, or of FILE, as the published optimiser fits them: the reviews of\n"
        "each card grouped into review days (CORVALIN_DAY_STARTS), its first at 0. Tells\n"
        "the cards and reviews used, the log loss and RMSE(bins) of the default weights\n"
        "and of the fitted ones on those reviews (lower is better), and the weights. The\n"
        "same reviews always give the same weights.\n"
        "\n"
        "The weights are kept in the progress log, and schedule every card from then on\n"
        "(corvalin stats says which weights are in use), when weights fitted in the same\n"
        "way to the earlier four fifths of the reviews predict the latest fifth better\n"
        "than the defaults; else they are not kept, and it says so. Too few reviews to\n"
        "fit: exit status 1, and nothing changes. Ctrl-C stops the work and changes\n"
        "nothing.\n"
        "\n"
        "  --from FILE    the reviews of FILE (- for standard input): tab-separated, a\n"
        "                 heading line naming the columns, among them card, time (ISO\n"
        "                 8601 with the UTC offset) and rating (1 to 4), as corvalin\n"
        "                 reviews writes them\n"
        "  --dry-run      fit and tell, keep nothing\n"
        "  --format tsv   name<TAB>value lines: cards, reviews, log_loss_default,\n"
        "                 log_loss_fitted, rmse_bins_default, rmse_bins_fitted, and\n"
        "                 parameters (the 21 weights, comma-separated); whether they are\n"
        "                 kept is said on standard error\n",
    .options = kOptimizeOptions,
    .run = runOptimize,
};

}  // namespace corvalin
