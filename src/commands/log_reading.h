#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "progress/fsrs/weights_fit.h"
#include "progress/log/log_settings.h"
#include "progress/log/review_log.h"

namespace corvalin {

// Opens the review log the settings name, to read, in `log`, with its scheduling; leaves it empty
// when the log is not made yet, and does not make it. Throws Failure when the settings keep no log.
void openLogToRead(const LogSettings& settings, std::optional<ReviewLog>& log);

// Says on `err` how many rows of the log could not be read and were left out, when there were any.
void reportUnreadableRows(const ReviewLog& log, std::ostream& err);

// The cards of a pack as the log knows them: each card's name, in the order of the pack. A file
// of more cards than a pack holds is refused, as the drill refuses it. Throws Failure.
std::vector<std::string> cardNamesOf(const std::string& pack);

// Which weights schedule the cards, in one line: the published defaults, or those fitted.
std::string weightsInUseText(const std::optional<WeightsFit>& fit);
// The same as a field: "default", or "fitted" and the date.
std::string weightsInUseField(const std::optional<WeightsFit>& fit);

}  // namespace corvalin
