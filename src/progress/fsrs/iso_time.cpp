/*
 * Converts between moments and ISO 8601 text. momentOfIsoTime reads fixed positions through
 * digitsAt, then the zone, and yields nothing at the first mismatch; its result doesn't depend on
 * the local time zone, whereas the text isoTime writes does.
 */
#include "progress/fsrs/iso_time.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace corvalin {
namespace {

using std::chrono::sys_seconds;

// The digits at text[at, at + count) as a number, if they are all digits.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    // Refusing texts that are too short here also guards the caller's direct character reads.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (const char c : text.substr(at, count)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<sys_seconds> momentOfIsoTime(std::string_view text) {
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    // The numbers are tested first: once the seconds are found, the text has at least 19
    // characters and the separators can be read.
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // ok() refuses days the month lacks, such as 30 February; a leap second written as 60 is
    // refused too.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    }
    const std::string_view zone = text.substr(at);
    std::chrono::seconds offset(0);
    if (zone != "Z") {
        const bool colon = zone.size() == 6 && zone[3] == ':';
        const auto hours = digitsAt(zone, 1, 2);
        // The minutes start one place later in "+01:00" than in "+0100". A missing zone fails the
        // length test below before its sign is read.
        const auto minutes = digitsAt(zone, colon ? 4 : 3, 2);
        if ((zone.size() != 5 && !colon) || (zone[0] != '+' && zone[0] != '-') || !hours || !minutes ||
            *hours > 23 || *minutes > 59) {
            return std::nullopt;
        }
        offset = std::chrono::hours(*hours) + std::chrono::minutes(*minutes);
        if (zone[0] == '-') offset = -offset;
    }
    // The offset is what local time is ahead of UTC, so it is taken off: 09:30 at +01:00 is 08:30
    // UTC, and at -05:00 it is 14:30.
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(*second) - offset;
}

std::string isoTime(sys_seconds moment) {
    const std::time_t time = moment.time_since_epoch().count();
    std::tm local{};
    localtime_r(&time, &local);
    std::array<char, 40> text{};
    std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    // The sign is written apart, so hours and minutes come from the absolute value: -12600 seconds
    // gives "-03:30".
    length += static_cast<std::size_t>(
        std::snprintf(text.data() + length, text.size() - length, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                      std::labs(offset) / 3600, std::labs(offset) % 3600 / 60));
    return {text.data(), length};
}

}  // namespace corvalin
