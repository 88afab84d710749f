#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace corvalin {

// A moment as ISO 8601 in local time with its UTC offset: "2026-12-25T09:30:00+01:00".
std::string isoTime(std::chrono::sys_seconds moment);
// The moment of such a text: "2026-03-01T09:30:00", fractions of a second left out, then "Z",
// "+01:00" or "+0100"; nothing for a text that is none.
std::optional<std::chrono::sys_seconds> momentOfIsoTime(std::string_view text);

}  // namespace corvalin
