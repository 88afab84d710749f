#include "commands/progress_commands.h"

#include <cmath>
#include <ostream>
#include <set>
#include <system_error>
#include <vector>

#include "bible/bible_library.h"
#include "commands/command_files.h"
#include "commands/pack_records.h"
#include "commands/sparkline.h"
#include "packs/folder_contents.h"
#include "packs/pack_folder.h"
#include "packs/scripture_card.h"
#include "progress/card_identity.h"
#include "progress/local_time.h"
#include "progress/pack_progress.h"
#include "progress/progress_keeper.h"
#include "progress/review_day.h"
#include "progress/review_log.h"
#include "progress/synced_grades.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

struct NamedPack {
    std::string shown;  // as given, or the name in the pack folder
    std::string path;
};

// The packs named, or those of the pack folder.
std::vector<NamedPack> packsOf(const CommandArguments& arguments, const RunSettings& settings) {
    std::vector<NamedPack> packs;
    for (const std::string& name : arguments.operands) packs.push_back({name, name});
    if (!packs.empty()) return packs;
    const fs::path folder = findPackFolder(packFolderSettingsOf(settings)).orThrow();
    std::error_code error;
    for (const DirectoryEntry& entry : matchingEntries(folder.string(), packFilePattern, error)) {
        if (!entry.isDirectory) packs.push_back({entry.name, (folder / entry.name).string()});
    }
    if (error) throw Failure(kindOfSystemError(error.value()), "", folder.string(), error.message());
    return packs;
}

// The cards of a pack as the log knows them: each card's name, in the order of the pack. A
// file of more cards than a pack holds is refused, as the drill refuses it.
std::vector<std::string> cardNamesOf(const std::string& pack) {
    const PackFileBytes file = readPackFile(pack);
    if (packCardCount(file.length) > ScriptureCard::maxCards) {
        throw problemWith(pack,
                          "holds more than the " + std::to_string(ScriptureCard::maxCards) +
                              " cards a pack can hold: it is no pack, or a damaged one",
                          FailureKind::TableIndexOutOfRange);
    }
    std::vector<std::string> names;
    for (const std::string& record : packRecords(file.bytes)) {
        const ScriptureCard card = ScriptureCard::fromRecord(record);
        names.push_back(cardName(card.reference, card.lineFields));
    }
    return names;
}

// The review log as it stands, read only: a log not yet made holds nothing, and is not made here.
// With a sync folder, what the other machines gave is taken in first (and the log made for it).
class LogReader {
public:
    LogReader(const RunSettings& settings, std::ostream& err)
        : scheduling_(schedulingOf(settings)), bible_(BibleLibrary::preferring(settings.bible)) {
        if (!settings.progress.database)
            throw Failure::saying(FailureKind::NotFound, settings.progress.whyNone);
        for (const std::string& notice : mergeSyncedGrades(settings, bible_.verseNamer()))
            err << "corvalin: " << notice << '\n';
        std::error_code error;
        if (fs::exists(*settings.progress.database, error)) {
            log_.emplace(*settings.progress.database, scheduling_, ReviewLog::Access::ReadOnly);
        }
    }

    // The different cards of these names, each once: the same verses twice are one card.
    std::vector<KnownCard> cardsOf(std::span<const std::string> names) {
        const ReviewDay since = firstChartDay(today());
        std::vector<KnownCard> found;
        if (log_) {
            found = log_->standings(names, since, bible_.verseNamer());
        } else {
            for (const std::string& name : names)
                found.push_back({identityOfName(name, bible_.verseNamer()).key, {}});
        }
        return found;
    }
    std::vector<CardStanding> differentCards(std::span<const std::string> names) {
        std::set<std::string> seen;
        std::vector<CardStanding> different;
        for (KnownCard& card : cardsOf(names)) {
            if (seen.insert(card.key).second) different.push_back(std::move(card.standing));
        }
        return different;
    }

    const Scheduling& scheduling() const { return scheduling_; }
    ReviewDay today() const { return scheduling_.calendar.dayOf(now_); }
    std::chrono::sys_seconds now() const { return now_; }
    // Says how many rows of the log could not be read, when there were any.
    void reportUnreadable(std::ostream& err) const {
        if (!log_ || log_->unreadableRows() == 0) return;
        err << "corvalin: " << log_->unreadableRows()
            << " rows of the progress log cannot be grades (a rating or a time out of range) and were left "
               "out\n";
    }
    // Names the machines whose grades the log holds, and when each was last heard from.
    void reportMachines(std::ostream& out, const std::string& here) const {
        if (!log_) return;
        const std::string self = !here.empty() ? here : log_->keptDeviceName().value_or("");
        out << "machines\n";
        for (const MachineGrades& machine : log_->machines(self)) {
            out << "  " << machine.machine << (machine.machine == self ? " (this machine)" : "") << ": "
                << machine.grades << (machine.grades == 1 ? " grade" : " grades") << ", last heard from "
                << localTimeText(machine.latest) << '\n';
        }
    }

private:
    Scheduling scheduling_;
    BibleLibrary bible_;
    std::optional<ReviewLog> log_;
    std::chrono::sys_seconds now_ = ProgressKeeper::systemNow();
};

// Runs `report` for each pack, and then `after`; a pack that cannot be read is reported and the
// rest go on.
int forEachPack(const CommandArguments& arguments, CommandContext& context,
                const std::function<void(const NamedPack&, LogReader&)>& report,
                const std::function<void(const LogReader&)>& after = {}) {
    LogReader log(withSyncOption(context.settings, arguments), context.streams.err);
    int status = 0;
    for (const NamedPack& pack : packsOf(arguments, context.settings)) {
        try {
            report(pack, log);
        } catch (const Failure& error) {
            context.streams.err << "corvalin: " << error.what() << '\n';
            status = 1;
        }
    }
    log.reportUnreadable(context.streams.err);
    if (after) after(log);
    return status;
}

// The same with each pack's progress.
int forEachPackProgress(const CommandArguments& arguments, CommandContext& context,
                        const std::function<void(const std::string&, const PackProgress&)>& report,
                        const std::function<void(const LogReader&)>& after = {}) {
    return forEachPack(
        arguments, context,
        [&](const NamedPack& pack, LogReader& log) {
            const std::vector<CardStanding> cards = log.differentCards(cardNamesOf(pack.path));
            report(pack.shown, packProgress(cards, log.now(), log.scheduling().calendar));
        },
        after);
}

std::string nextDueText(const PackProgress& progress) {
    return progress.nextDue ? "next due " + localTimeText(*progress.nextDue) : "none due later";
}

int runDue(const CommandArguments& arguments, CommandContext& context) {
    return forEachPackProgress(
        arguments, context, [&](const std::string& pack, const PackProgress& progress) {
            context.streams.out << pack << ": " << progress.dueNow << " due now, " << progress.newCards
                                << " new; " << nextDueText(progress) << '\n';
        });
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
                               "\treviews_per_day\tdue_per_day\n";
    }
    const bool utf8 = localeIsUtf8();
    const RunSettings settings = withSyncOption(context.settings, arguments);
    return forEachPackProgress(
        arguments, context,
        [&](const std::string& pack, const PackProgress& progress) {
            if (tsv) {
                context.streams.out << pack << '\t' << progress.cards << '\t' << progress.newCards << '\t'
                                    << progress.learning << '\t' << progress.known << '\t'
                                    << progress.dueToday << '\t' << retentionText(progress) << '\t'
                                    << progress.retentionReviews << '\t' << listText(progress.reviewsPerDay)
                                    << '\t' << listText(progress.duePerDay) << '\n';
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
        },
        [&](const LogReader& log) {
            if (settings.syncFolder && !tsv) log.reportMachines(context.streams.out, settings.device);
        });
}

constexpr std::array<KnownOption, 1> kDueOptions = {kSyncOption};
constexpr std::array<KnownOption, 2> kStatsOptions = {{{"--format", true}, kSyncOption}};

}  // namespace

const Command dueCommand = {
    .name = "due",
    .synopsis = "[PACK...] [--sync DIR]",
    .summary = "tell for each pack the cards due now, the new ones, and the next due",
    .details =
        "Tells for each PACK (by default each pack of the pack folder) how many of its\n"
        "cards are due for review now, how many were never reviewed, and when the next\n"
        "falls due, from the progress log that the drills keep. Exit status 1 when a pack\n"
        "cannot be read.\n"
        "\n"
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
        "due on each of the next 14 days (today first, with those overdue).\n"
        "\n"
        "  --format tsv   one line of tab-separated fields per pack under a heading line,\n"
        "                 the days as comma-separated counts\n"
        "  --sync DIR     the sync folder shared with your other machines, as\n"
        "                 CORVALIN_SYNC: the grades they gave are taken in first, and\n"
        "                 the text ends with each machine whose grades the log holds\n",
    .options = kStatsOptions,
    .run = runStats,
};

}  // namespace corvalin
