#include "progress/log/recent_days.h"

#include <algorithm>
#include <array>
#include <limits>

namespace corvalin {
namespace {

// The tallies are kept latest first, each as four numbers of seven bits to the byte, lowest first
// (a high bit says another byte follows): the latest day itself (its sign in the lowest bit), then
// for each earlier one the days back from the one before; then its reviews, rated and retained.
// Most numbers take a byte, and a reader of the last days stops where they end.
void append(std::vector<std::uint8_t>& bytes, std::uint32_t number) {
    for (; number >= 0x80; number >>= 7) bytes.push_back(static_cast<std::uint8_t>(number | 0x80));
    bytes.push_back(static_cast<std::uint8_t>(number));
}

std::uint32_t signFolded(int number) {
    return number < 0 ? (static_cast<std::uint32_t>(-(number + 1)) << 1) | 1
                      : static_cast<std::uint32_t>(number) << 1;
}

int signUnfolded(std::uint32_t folded) {
    const auto half = static_cast<int>(folded >> 1);
    return (folded & 1) != 0 ? -half - 1 : half;
}

// The next number; nothing when the bytes end before it does, or it does not fit 32 bits.
std::optional<std::uint32_t> numberAt(std::span<const std::uint8_t> bytes, std::size_t& at) {
    std::uint64_t number = 0;
    for (int shift = 0; at < bytes.size() && shift <= 28; shift += 7) {
        const std::uint8_t byte = bytes[at++];
        number |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) {
            if (number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
            return static_cast<std::uint32_t>(number);
        }
    }
    return std::nullopt;
}

// A count as a tally holds it; nothing past what an int holds.
std::optional<int> countOf(std::uint32_t number) {
    if (number > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(number);
}

}  // namespace

std::vector<std::uint8_t> recentDaysBytes(std::span<const DayTally> days) {
    std::vector<std::uint8_t> bytes;
    if (days.empty()) return bytes;
    const ReviewDay last = days.back().day;
    ReviewDay before = last;
    for (auto tally = days.rbegin(); tally != days.rend() && tally->day > last - kRecentDays; ++tally) {
        append(bytes,
               tally == days.rbegin() ? signFolded(last) : static_cast<std::uint32_t>(before - tally->day));
        for (const int count : {tally->reviews, tally->rated, tally->retained})
            append(bytes, static_cast<std::uint32_t>(count));
        before = tally->day;
    }
    return bytes;
}

std::optional<std::vector<DayTally>> recentDaysFrom(std::span<const std::uint8_t> bytes, ReviewDay since) {
    std::vector<DayTally> days;  // latest first until the end
    // A tally takes four bytes or more, and there are never more than the recent days.
    days.reserve(std::min(bytes.size() / 4, static_cast<std::size_t>(kRecentDays)));
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::array<std::uint32_t, 4> numbers{};
        for (std::uint32_t& number : numbers) {
            const std::optional<std::uint32_t> read = numberAt(bytes, at);
            if (!read) return std::nullopt;
            number = *read;
        }
        const std::optional<int> reviews = countOf(numbers[1]);
        const std::optional<int> rated = countOf(numbers[2]);
        const std::optional<int> retained = countOf(numbers[3]);
        if (!reviews || !rated || !retained || *reviews < 1 || *rated > *reviews || *retained > *rated)
            return std::nullopt;
        ReviewDay day = 0;
        if (days.empty()) {
            day = signUnfolded(numbers[0]);
            // Earlier days than those kept may hold grades too.
            if (since < day - (kRecentDays - 1)) return std::nullopt;
        } else {
            if (numbers[0] == 0 || numbers[0] >= static_cast<std::uint32_t>(kRecentDays)) return std::nullopt;
            day = days.back().day - static_cast<int>(numbers[0]);
        }
        if (day < since) break;
        days.push_back({day, *reviews, *rated, *retained});
    }
    std::reverse(days.begin(), days.end());
    return days;
}

}  // namespace corvalin
