#include "progress/recent_days.h"

namespace corvalin {
namespace {

// A tally is four 32-bit numbers, little-endian: its day, reviews, rated and retained.
constexpr std::size_t kNumberBytes = 4;
constexpr std::size_t kTallyBytes = 4 * kNumberBytes;

void append(std::vector<std::uint8_t>& bytes, int number) {
    const auto value = static_cast<std::uint32_t>(number);
    for (std::size_t n = 0; n < kNumberBytes; ++n)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}

int numberAt(const std::uint8_t* at) {
    return static_cast<std::int32_t>(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                                     std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24);
}

}  // namespace

std::vector<std::uint8_t> recentDaysBytes(std::span<const DayTally> days) {
    std::vector<std::uint8_t> bytes;
    if (days.empty()) return bytes;
    const ReviewDay first = days.back().day - (kRecentDays - 1);
    for (const DayTally& tally : days) {
        if (tally.day < first) continue;
        for (const int number : {tally.day, tally.reviews, tally.rated, tally.retained})
            append(bytes, number);
    }
    return bytes;
}

std::optional<std::vector<DayTally>> recentDaysFrom(std::span<const std::uint8_t> bytes, ReviewDay since) {
    if (bytes.size() % kTallyBytes != 0) return std::nullopt;
    std::vector<DayTally> days;
    if (bytes.empty()) return days;
    const ReviewDay last = numberAt(bytes.data() + bytes.size() - kTallyBytes);
    if (since < last - (kRecentDays - 1)) return std::nullopt;
    std::optional<ReviewDay> before;
    for (const std::uint8_t* at = bytes.data(); at != bytes.data() + bytes.size(); at += kTallyBytes) {
        const DayTally tally{numberAt(at), numberAt(at + kNumberBytes), numberAt(at + 2 * kNumberBytes),
                             numberAt(at + 3 * kNumberBytes)};
        if ((before && tally.day <= *before) || tally.reviews < 1 || tally.rated < 0 || tally.retained < 0 ||
            tally.retained > tally.rated)
            return std::nullopt;
        before = tally.day;
        if (tally.day >= since) days.push_back(tally);
    }
    return days;
}

}  // namespace corvalin
