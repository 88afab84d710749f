#include "commands/reviews_command.h"

#include <array>
#include <optional>
#include <ostream>
#include <set>

#include "bible/bible_library.h"
#include "commands/log_reading.h"
#include "console/visible_text.h"
#include "progress/fsrs/iso_time.h"
#include "progress/fsrs/tab_text.h"
#include "progress/log/review_log.h"

namespace corvalin {
namespace {

// The cards of the packs named, as the log knows them; a pack that cannot be read is reported
// and makes the status 1.
std::set<std::int64_t> cardsOfPacks(const CommandArguments& arguments, const ReviewLog& log,
                                    const std::string& bibleName, std::ostream& err, int& status) {
    BibleLibrary bible = BibleLibrary::preferring(bibleName);
    std::set<std::int64_t> cards;
    for (const std::string& pack : arguments.operands) {
        try {
            cards.merge(log.reader().cardsNamed(cardNamesOf(pack), CardNamer(bible.verseNamer())));
        } catch (const Failure& failure) {
            tellProblem(err, failure.what());
            status = 1;
        }
    }
    return cards;
}

int runReviews(const CommandArguments& arguments, CommandContext& context) {
    const auto format = arguments.options.find("--format");
    if (format != arguments.options.end() && format->second != "tsv")
        throw usageFailure("--format takes only tsv");
    std::optional<ReviewLog> log;
    openLogToRead(context.settings.log, log);
    std::ostream& out = context.streams.out;
    out << "card\ttime\trating\treference\tpack\n";
    if (!log) return 0;
    int status = 0;
    const bool everyCard = arguments.operands.empty();
    const std::set<std::int64_t> chosen =
        everyCard ? std::set<std::int64_t>{}
                  : cardsOfPacks(arguments, *log, context.settings.bible, context.streams.err, status);
    const std::map<std::int64_t, std::string> names = log->reader().cardNames();
    log->reader().forEachRatedGrade([&](std::int64_t card, const Review& grade) {
        if (!everyCard && !chosen.contains(card)) return true;
        const auto name = names.find(card);
        const std::string_view reference =
            name == names.end() ? std::string_view()
                                : std::string_view(name->second).substr(0, name->second.find('\n'));
        out << card << '\t' << isoTime(grade.time) << '\t' << static_cast<int>(*grade.rating) << '\t'
            << visibleText(escapedField(reference)) << '\t' << visibleText(escapedField(grade.pack)) << '\n';
        // Output that goes nowhere is not written on to the end.
        return static_cast<bool>(out);
    });
    reportUnreadableRows(*log, context.streams.err);
    return status;
}

constexpr std::array<KnownOption, 1> kReviewsOptions = {{{"--format", true}}};

}  // namespace

const Command reviewsCommand = {
    .name = "reviews",
    .synopsis = "[PACK...] [--format tsv]",
    .summary = "write every rated review of the progress log, one a line",
    .details =
        "Writes every review of the progress log that told the scheduler a rating, in the\n"
        "order given, as tab-separated lines under a heading line: card (a number that\n"
        "stands for the card wherever it appears in the output), time (ISO 8601 with\n"
        "the UTC offset), rating (1 Again, 2 Hard, 3 Good, 4 Easy), reference and pack\n"
        "(tabs, line ends and backslashes in them written as \\t, \\n and \\\\). A backup,\n"
        "and what corvalin optimize --from reads. With PACKs, only the reviews of their\n"
        "cards. Exit status 1 when a pack cannot be read.\n"
        "\n"
        "  --format tsv   the form above, the only one\n",
    .options = kReviewsOptions,
    .run = runReviews,
};

}  // namespace corvalin
