#include "commands/progress_commands.h"

#include <cmath>
#include <ostream>
#include <set>
#include <system_error>
#include <vector>

#include "bible/bible_library.h"
#include "commands/command_files.h"
#include "commands/log_reading.h"
#include "commands/sparkline.h"
#include "console/visible_text.h"
#include "packs/folder_contents.h"
#include "packs/pack_folder.h"
#include "progress/fsrs/iso_time.h"
#include "progress/fsrs/review_day.h"
#include "progress/fsrs/tab_text.h"
#include "progress/keeper/progress_keeper.h"
#include "progress/keeper/waiting_grades.h"
#include "progress/log/card_identity.h"
#include "progress/log/day_text.h"
#include "progress/log/local_time.h"
#include "progress/log/pack_progress.h"
#include "progress/log/review_log.h"
#include "progress/sync/synced_grades.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// The review log as it stands, read only: a log not yet made holds nothing, and is not made here.
// With a sync folder, what the other machines gave is taken in first (and the log made for it).
class LogReader {
public:
    // The grades of the user's other machines are taken in first, when a sync folder is set;
    // what kept them out is told on `err`.
    LogReader(const RunSettings& settings, std::ostream& err)
        : unlogged_(settings.log.scheduling, kFsrs6DefaultWeights),
          bible_(BibleLibrary::preferring(settings.bible)),
          namer_(bible_.verseNamer()) {
        if (settings.log.database) {
            for (const std::string& notice :
                 mergeSyncedGrades(settings.log, settings.sync, bible_.verseNamer()))
                tellProblem(err, notice);
        }
        openLogToRead(settings.log, log_);
        if (settings.log.database) waiting_ = gradesWaiting({*settings.log.database, settings.log.spare});
    }

    // What the log tells of the cards of these names, with their days from `since` on (reading
    // them is most of the work: only stats charts them).
    std::vector<KnownCard> cardsOf(std::span<const std::string> names, std::optional<ReviewDay> since) {
        std::vector<KnownCard> found;
        if (log_) {
            found = log_->reader().standings(names, since, namer_);
        } else {
            for (const std::string& name : names) found.push_back({namer_.identityOf(name).key, {}});
        }
        return found;
    }
    // The log's, with the weights it keeps; without a log, the settings' with the published ones.
    const Scheduling& scheduling() const { return log_ ? log_->scheduling() : unlogged_; }
    ReviewDay today() const { return scheduling().calendar.dayOf(now_); }
    std::chrono::sys_seconds now() const { return now_; }
    // Says how many rows of the log could not be read, when there were any, and how many grades
    // wait to be written to it, which what it tells leaves out.
    void reportUnreadable(std::ostream& err) const {
        if (log_) reportUnreadableRows(*log_, err);
        if (waiting_ > 0) {
            err << "corvalin: " << waiting_ << (waiting_ == 1 ? " grade waits" : " grades wait")
                << " to be written to the progress log, and " << (waiting_ == 1 ? "is" : "are")
                << " not counted here: the next drill or practice writes " << (waiting_ == 1 ? "it" : "them")
                << '\n';
        }
    }
    std::optional<WeightsFit> keptFit() const { return log_ ? log_->meta().keptFit() : std::nullopt; }
    // Names the machines whose grades the log holds, and when each was last heard from.
    void reportMachines(std::ostream& out, const std::string& here) const {
        if (!log_) return;
        const std::string self = !here.empty() ? here : log_->meta().keptDeviceName().value_or("");
        out << "machines\n";
        for (const MachineGrades& machine : log_->reader().machines(self)) {
            out << "  " << visibleText(machine.machine) << (machine.machine == self ? " (this machine)" : "")
                << ": " << machine.grades << (machine.grades == 1 ? " grade" : " grades")
                << ", last heard from " << localTimeText(machine.latest) << '\n';
        }
    }

private:
    Scheduling unlogged_;
    BibleLibrary bible_;
    CardNamer namer_;
    std::optional<ReviewLog> log_;
    int waiting_ = 0;  // grades beside the log (or in the spare folder) not yet in it
    std::chrono::sys_seconds now_ = ProgressKeeper::systemNow();
};

// A pack with the names of its cards and what the log knows of each, in its order: the report
// of the pack's own, to use up.
struct PackCards {
    NamedPack pack;
    std::span<const std::string> names;
    std::span<KnownCard> cards;
};

// Runs `report` for each pack with its cards and their days from `since` on, all read from the
// log at once; a pack that cannot be read is reported and the rest go on.
int forEachPack(const CommandArguments& arguments, CommandContext& context, LogReader& log,
                std::optional<ReviewDay> since, const std::function<void(PackCards&)>& report) {
    int status = 0;
    std::vector<std::pair<NamedPack, std::size_t>> packs;  // with how many cards each
    std::vector<std::string> names;
    for (NamedPack& pack : packsNamedOrAll(arguments.operands, context.settings.packs)) {
        try {
            std::vector<std::string> cards = cardNamesOf(pack.path.string());
            names.insert(names.end(), std::make_move_iterator(cards.begin()),
                         std::make_move_iterator(cards.end()));
            packs.emplace_back(std::move(pack), cards.size());
        } catch (const Failure& error) {
            tellProblem(context.streams.err, error.what());
            status = 1;
        }
    }
    std::vector<KnownCard> known = log.cardsOf(names, since);
    std::size_t first = 0;
    for (auto& [pack, count] : packs) {
        PackCards cards{std::move(pack), std::span(names).subspan(first, count),
                        std::span(known).subspan(first, count)};
        first += count;
        report(cards);
    }
    log.reportUnreadable(context.streams.err);
    return status;
}

// The progress of a pack's different cards, each once: the same verses twice are one card.
PackProgress progressOf(PackCards& pack, const LogReader& log) {
    std::set<std::string_view> seen;
    std::vector<CardStanding> different;
    for (KnownCard& card : pack.cards) {
        if (seen.insert(card.key).second) different.push_back(std::move(card.standing));
    }
    return packProgress(different, log.now(), log.scheduling().calendar);
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text + ' ';
}

std::string nextDueText(const std::optional<std::chrono::sys_seconds>& nextDue, const LogReader& log) {
    if (!nextDue) return "none due later";
    const ReviewCalendar& calendar = log.scheduling().calendar;
    return "next due " + dueText(calendar.dayOf(*nextDue), log.today(), calendar);
}

// The cards of all the packs, for the totals line and whether anything waits today: each card
// once, as the practice asks it once, in however many packs it is.
struct DueTotals {
    std::set<std::string> seen;  // by key
    std::vector<CardStanding> cards;
    int packs = 0;

    void add(const PackCards& pack) {
        ++packs;
        for (const KnownCard& card : pack.cards) {
            if (seen.insert(card.key).second) cards.push_back(card.standing);
        }
    }
};

std::string plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Every card of each pack, one a line: what the log knows of it now.
int listCards(const CommandArguments& arguments, CommandContext& context, bool tsv) {
    std::ostream& out = context.streams.out;
    if (tsv)
        out << "reference\tpack\tstate\tstability\tdifficulty\tretrievability\tlast_"
               "review\tdue\treviews\tlapses\n";
    LogReader log(withSyncOption(context.settings, arguments), context.streams.err);
    return forEachPack(arguments, context, log, std::nullopt, [&](PackCards& packCards) {
        const NamedPack& pack = packCards.pack;
        const std::span<const std::string> names = packCards.names;
        const std::span<const KnownCard> cards = packCards.cards;
        const ReviewCalendar& calendar = log.scheduling().calendar;
        if (!tsv) out << pack.shown << '\n';
        const std::string packField = tsv ? visibleText(escapedField(pack.shown)) : pack.shown;
        for (std::size_t n = 0; n < names.size(); ++n) {
            const std::string reference = names[n].substr(0, names[n].find('\n'));
            const std::string field = tsv ? visibleText(escapedField(reference)) : reference;
            const CardStanding& standing = cards[n].standing;
            if (!standing.state) {
                if (tsv) {
                    out << field << '\t' << packField << "\tnew\t\t\t\t\t\t0\t0\n";
                } else {
                    out << "  " << padded(reference, 16) << "new\n";
                }
                continue;
            }
            const CardState& state = *standing.state;
            const char* kind = state.stability >= kKnownStabilityDays ? "review" : "learning";
            const double recall = log.scheduling().scheduler.retrievability(state, log.today());
            const std::string last = standing.lastGraded ? isoTime(*standing.lastGraded) : "";
            char numbers[96];
            if (tsv) {
                std::snprintf(numbers, sizeof numbers, "%.4f\t%.4f\t%.4f", state.stability, state.difficulty,
                              recall);
                out << field << '\t' << packField << '\t' << kind << '\t' << numbers << '\t' << last << '\t'
                    << isoTime(calendar.startOf(state.due)) << '\t' << state.reviews << '\t' << state.lapses
                    << '\n';
            } else {
                std::snprintf(numbers, sizeof numbers, "stability %.1f days, difficulty %.1f, recall %.0f%%",
                              state.stability, state.difficulty, 100 * recall);
                out << "  " << padded(reference, 16) << padded(kind, 9) << numbers << "; due "
                    << dueText(state.due, log.today(), calendar) << "; "
                    << plural(state.reviews, "review", "reviews") << ", "
                    << plural(state.lapses, "lapse", "lapses") << '\n';
            }
        }
    });
}

int runDue(const CommandArguments& arguments, CommandContext& context) {
    const auto format = arguments.options.find("--format");
    const bool tsv = format != arguments.options.end() && format->second == "tsv";
    if (format != arguments.options.end() && !tsv) throw usageFailure("--format takes only tsv");
    if (arguments.has("--cards")) return listCards(arguments, context, tsv);
    if (tsv) throw usageFailure("--format tsv goes with --cards");
    const bool quiet = arguments.has("--quiet");
    DueTotals totals;
    LogReader log(withSyncOption(context.settings, arguments), context.streams.err);
    const int status = forEachPack(arguments, context, log, std::nullopt, [&](PackCards& pack) {
        totals.add(pack);
        if (quiet) return;
        const PackProgress progress = progressOf(pack, log);
        context.streams.out << pack.pack.shown << ": " << progress.dueNow << " due now, " << progress.newCards
                            << " new; " << nextDueText(progress.nextDue, log) << '\n';
    });
    const PackProgress all = packProgress(totals.cards, log.now(), log.scheduling().calendar);
    if (quiet) return all.dueNow + all.newCards > 0 ? 0 : 1;
    if (totals.packs > 1) {
        context.streams.out << "In all: " << all.dueNow << " due now, " << all.newCards << " new in "
                            << plural(totals.packs, "pack", "packs") << "; " << nextDueText(all.nextDue, log)
                            << '\n';
    }
    return status;
}

// The share of reviews retained as a whole percentage, or "-" when there were none.
std::string retentionText(const PackProgress& progress) {
    if (progress.retentionReviews == 0) return "-";
    return std::to_string(
               static_cast<int>(std::lround(100.0 * progress.retained / progress.retentionReviews))) +
           "%";
}

template <std::size_t N>
std::string listText(const std::array<int, N>& counts) {
    std::string text;
    for (const int count : counts) text += (text.empty() ? "" : ",") + std::to_string(count);
    return text;
}

template <std::size_t N>
int total(const std::array<int, N>& counts) {
    int sum = 0;
    for (const int count : counts) sum += count;
    return sum;
}

int runStats(const CommandArguments& arguments, CommandContext& context) {
    const auto format = arguments.options.find("--format");
    const bool tsv = format != arguments.options.end() && format->second == "tsv";
    if (format != arguments.options.end() && !tsv) throw usageFailure("--format takes only tsv");
    if (tsv) {
        context.streams.out << "pack\tcards\tnew\tlearning\tknown\tdue_today\tretention_30d\treviews_30d"
                               "\treviews_per_day\tdue_per_day\tweights\n";
    }
    const bool utf8 = localeIsUtf8();
    LogReader log(withSyncOption(context.settings, arguments), context.streams.err);
    const std::optional<WeightsFit> fit = log.keptFit();
    const int status =
        forEachPack(arguments, context, log, firstChartDay(log.today()), [&](PackCards& named) {
            const PackProgress progress = progressOf(named, log);
            const std::string& pack = named.pack.shown;
            if (tsv) {
                context.streams.out << pack << '\t' << progress.cards << '\t' << progress.newCards << '\t'
                                    << progress.learning << '\t' << progress.known << '\t'
                                    << progress.dueToday << '\t' << retentionText(progress) << '\t'
                                    << progress.retentionReviews << '\t' << listText(progress.reviewsPerDay)
                                    << '\t' << listText(progress.duePerDay) << '\t' << weightsInUseField(fit)
                                    << '\n';
                return;
            }
            context.streams.out << pack << '\n'
                                << "  " << progress.cards << " cards: " << progress.newCards << " new, "
                                << progress.learning << " learning, " << progress.known << " known; "
                                << progress.dueToday << " due today\n"
                                << "  retention over 30 days: " << retentionText(progress) << " of "
                                << progress.retentionReviews << " reviews\n"
                                << "  reviews, last 30 days  |" << sparkline(progress.reviewsPerDay, utf8)
                                << "| " << total(progress.reviewsPerDay) << " in all\n"
                                << "  due, next 14 days      |" << sparkline(progress.duePerDay, utf8) << "| "
                                << total(progress.duePerDay) << " in all\n";
        });
    if (!tsv) {
        context.streams.out << weightsInUseText(fit) << '\n';
        const RunSettings settings = withSyncOption(context.settings, arguments);
        if (settings.sync.folder) log.reportMachines(context.streams.out, settings.sync.device);
    }
    return status;
}

constexpr std::array<KnownOption, 2> kStatsOptions = {{{"--format", true}, kSyncOption}};
constexpr std::array<KnownOption, 4> kDueOptions = {
    {{"--cards"}, {"--format", true}, {"--quiet"}, kSyncOption}};

}  // namespace

const Command dueCommand = {
    .name = "due",
    .synopsis = "[PACK...] [--cards [--format tsv]] [--quiet] [--sync DIR]",
    .summary = "tell for each pack the cards due now, the new ones, and the next due",
    .details =
        "Tells for each PACK (by default each pack of the pack folder) how many of its\n"
        "cards are due for review now, how many were never reviewed, and when the next\n"
        "falls due (\"tomorrow\", \"in 3 days\"), from the progress log that the drills\n"
        "keep; then the totals. A PACK that is no path is found in the pack folder, in\n"
        "any case, with or without .PAK. Exit status 1 when a pack cannot be read.\n"
        "\n"
        "  --cards        every card: its state (new, learning, review), stability,\n"
        "                 difficulty, chance of recall now, last review, when due, and\n"
        "                 its reviews and lapses\n"
        "  --format tsv   with --cards: tab-separated, under a heading line\n"
        "  --quiet        nothing written; exit status 0 when a card is due or new today,\n"
        "                 1 when none is: corvalin due --quiet && echo \"verses are waiting\"\n"
        "  --sync DIR     the sync folder shared with your other machines, as\n"
        "                 CORVALIN_SYNC: the grades they gave are taken in first\n",
    .options = kDueOptions,
    .run = runDue,
};

const Command statsCommand = {
    .name = "stats",
    .synopsis = "[PACK...] [--format tsv] [--sync DIR]",
    .summary = "show for each pack what is new, learning and known, with charts",
    .details =
        "Shows for each PACK (by default each pack of the pack folder) its cards that are\n"
        "new, learning, and known (recalled for 21 days or more after a review), those\n"
        "due today, and the share of reviews retained over the last 30 days; then charts\n"
        "of the reviews of each of the last 30 days (today last) and of the cards falling\n"
        "due on each of the next 14 days (today first, with those overdue). PACK is\n"
        "found as for 'corvalin due'. A last line says which FSRS-6 weights schedule the\n"
        "cards: the published defaults, or those fitted to your reviews by corvalin\n"
        "optimize.\n"
        "\n"
        "  --format tsv   one line of tab-separated fields per pack under a heading line,\n"
        "                 the days as comma-separated counts, the weights \"default\" or\n"
        "                 \"fitted\" and the date\n"
        "  --sync DIR     the sync folder shared with your other machines, as\n"
        "                 CORVALIN_SYNC: the grades they gave are taken in first, and\n"
        "                 the text ends with each machine whose grades the log holds\n",
    .options = kStatsOptions,
    .run = runStats,
};

}  // namespace corvalin
