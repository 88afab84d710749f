#include "commands/progress_commands.h"

#include <cmath>
#include <ostream>
#include <set>
#include <system_error>
#include <vector>

#include "commands/command_files.h"
#include "commands/pack_records.h"
#include "commands/sparkline.h"
#include "packs/folder_contents.h"
#include "packs/pack_folder.h"
#include "packs/scripture_card.h"
#include "progress/card_key.h"
#include "progress/local_time.h"
#include "progress/pack_progress.h"
#include "progress/progress_keeper.h"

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

std::set<std::string> cardKeysOf(const std::string& pack) {
    std::set<std::string> keys;
    for (const std::string& record : packRecords(readPackFile(pack).bytes)) {
        const ScriptureCard card = ScriptureCard::fromRecord(record);
        keys.insert(cardKey(card.reference, card.lineFields));
    }
    return keys;
}

// The review log as it stands; a log not yet made holds nothing, and is not made here.
class LogReader {
public:
    explicit LogReader(const ProgressSetting& setting) : database_(setting.database) {
        if (!database_) throw Failure::saying(FailureKind::NotFound, setting.whyNone);
        std::error_code error;
        if (fs::exists(*database_, error)) log_.emplace(*database_);
    }
    std::vector<CardHistory> historiesOf(const std::set<std::string>& cards) const {
        if (!log_) return {};
        return log_->histories(cards);
    }

private:
    std::optional<fs::path> database_;
    std::optional<ReviewLog> log_;
};

// Runs `report` for the progress of each pack; a pack that cannot be read is reported and
// the rest go on.
int forEachPack(const CommandArguments& arguments, CommandContext& context,
                const std::function<void(const std::string&, const PackProgress&)>& report) {
    const LogReader log(context.settings.progress);
    const std::chrono::sys_seconds now = ProgressKeeper::systemNow();
    int status = 0;
    for (const NamedPack& pack : packsOf(arguments, context.settings)) {
        try {
            const std::set<std::string> cards = cardKeysOf(pack.path);
            report(pack.shown, packProgress(cards, log.historiesOf(cards), now));
        } catch (const Failure& error) {
            context.streams.err << "corvalin: " << error.what() << '\n';
            status = 1;
        }
    }
    return status;
}

std::string nextDueText(const PackProgress& progress) {
    return progress.nextDue ? "next due " + localTimeText(*progress.nextDue) : "none due later";
}

int runDue(const CommandArguments& arguments, CommandContext& context) {
    return forEachPack(arguments, context, [&](const std::string& pack, const PackProgress& progress) {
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
    return forEachPack(arguments, context, [&](const std::string& pack, const PackProgress& progress) {
        if (tsv) {
            context.streams.out << pack << '\t' << progress.cards << '\t' << progress.newCards << '\t'
                                << progress.learning << '\t' << progress.known << '\t' << progress.dueToday
                                << '\t' << retentionText(progress) << '\t' << progress.retentionReviews
                                << '\t' << listText(progress.reviewsPerDay) << '\t'
                                << listText(progress.duePerDay) << '\n';
            return;
        }
        context.streams.out << pack << '\n'
                            << "  " << progress.cards << " cards: " << progress.newCards << " new, "
                            << progress.learning << " learning, " << progress.known << " known; "
                            << progress.dueToday << " due today\n"
                            << "  retention over 30 days: " << retentionText(progress) << " of "
                            << progress.retentionReviews << " reviews\n"
                            << "  reviews, last 30 days  |" << sparkline(progress.reviewsPerDay, utf8) << "| "
                            << total(progress.reviewsPerDay) << " in all\n"
                            << "  due, next 14 days      |" << sparkline(progress.duePerDay, utf8) << "| "
                            << total(progress.duePerDay) << " in all\n";
    });
}

constexpr std::array<KnownOption, 1> kStatsOptions = {{{"--format", true}}};

}  // namespace

const Command dueCommand = {
    .name = "due",
    .synopsis = "[PACK...]",
    .summary = "tell for each pack the cards due now, the new ones, and the next due",
    .details =
        "Tells for each PACK (by default each pack of the pack folder) how many of its\n"
        "cards are due for review now, how many were never reviewed, and when the next\n"
        "falls due, from the progress log that the drills keep. Exit status 1 when a pack\n"
        "cannot be read.\n",
    .options = {},
    .run = runDue,
};

const Command statsCommand = {
    .name = "stats",
    .synopsis = "[PACK...] [--format tsv]",
    .summary = "show for each pack what is new, learning and known, with charts",
    .details =
        "Shows for each PACK (by default each pack of the pack folder) its cards that are\n"
        "new, learning, and known (recalled for 21 days or more after a review), those\n"
        "due today, and the share of reviews retained over the last 30 days; then charts\n"
        "of the reviews of each of the last 30 days (today last) and of the cards falling\n"
        "due on each of the next 14 days (today first, with those overdue).\n"
        "\n"
        "  --format tsv   one line of tab-separated fields per pack under a heading line,\n"
        "                 the days as comma-separated counts\n",
    .options = kStatsOptions,
    .run = runStats,
};

}  // namespace corvalin
