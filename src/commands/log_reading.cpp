#include "commands/log_reading.h"

#include <cstdio>
#include <ostream>
#include <system_error>

#include "commands/command_files.h"
#include "commands/pack_records.h"
#include "packs/scripture_card.h"
#include "progress/log/card_identity.h"
#include "progress/log/local_time.h"
#include "run/command.h"

namespace corvalin {

void openLogToRead(const LogSettings& settings, std::optional<ReviewLog>& log) {
    if (!settings.database) throw Failure::saying(FailureKind::NotFound, settings.whyNone);
    std::error_code error;
    if (std::filesystem::exists(*settings.database, error)) {
        log.emplace(*settings.database, ReviewLog::Access::ReadOnly, settings.scheduling);
    }
}

void reportUnreadableRows(const ReviewLog& log, std::ostream& err) {
    if (log.unreadableRows() == 0) return;
    err << "corvalin: " << log.unreadableRows()
        << " rows of the progress log cannot be grades (a rating or a time out of range) and were left out\n";
}

std::vector<std::string> cardNamesOf(const std::string& pack) {
    const PackFileBytes file = readPackFile(pack);
    if (packCardCount(file.length) > ScriptureCard::maxCards) {
        throw problemWith(pack,
                          "holds more than the " + std::to_string(ScriptureCard::maxCards) +
                              " cards a pack can hold: it is no pack, or a damaged one",
                          FailureKind::TableIndexOutOfRange);
    }
    std::vector<std::string> names;
    for (const std::string& record : packRecords(file.bytes)) names.push_back(cardNameOfRecord(record));
    return names;
}

namespace {

// The local date of the fit: "2026-03-01".
std::string dateOf(const WeightsFit& fit) { return localTimeText(fit.time).substr(0, 10); }

}  // namespace

std::string weightsInUseText(const std::optional<WeightsFit>& fit) {
    if (!fit) return "FSRS-6 weights: the published defaults";
    char losses[64];
    std::snprintf(losses, sizeof losses, "log loss %.4f, was %.4f", fit->fitted.logLoss,
                  fit->defaults.logLoss);
    return "FSRS-6 weights: fitted to your reviews on " + dateOf(*fit) + " (" + losses + ")";
}

std::string weightsInUseField(const std::optional<WeightsFit>& fit) {
    return fit ? "fitted " + dateOf(*fit) : "default";
}

}  // namespace corvalin
