#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "progress/review.h"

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
// The entry of such a line; nothing for a line that cannot be one.
std::optional<LogEntry> entryOfLine(std::string_view line);

// A moment as ISO 8601 in local time with its offset: "2026-12-25T09:30:00+01:00".
std::string isoTime(std::chrono::sys_seconds moment);
// The moment of such a text (any offset, or "Z"); nothing for a text that is none.
std::optional<std::chrono::sys_seconds> momentOfIsoTime(std::string_view text);

}  // namespace corvalin
