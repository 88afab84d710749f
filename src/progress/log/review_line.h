#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "progress/log/review.h"

namespace corvalin {

// A grade taken back: its uid.
struct Withdrawal {
    std::string uid;
};

// What a line of grades kept outside the log says: a grade given, or one taken back.
using LogEntry = std::variant<Review, Withdrawal>;

// One self-contained line of text for an entry, without its line end: tab-separated fields,
// the time in ISO 8601 with its UTC offset, tabs, line ends and backslashes escaped. Machines
// that share their grades read one another's, so the form only ever gains fields at the end.
std::string entryLine(const LogEntry& entry);
// The entry of such a line; nothing for a line that cannot be one: a field out of range (a grade
// that is no sound review), text that is no UTF-8. A carriage return ending the line is dropped.
std::optional<LogEntry> entryOfLine(std::string_view line);

}  // namespace corvalin
