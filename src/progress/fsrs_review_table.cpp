#include "progress/fsrs_review_table.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvalin {
namespace {

using std::chrono::sys_seconds;

constexpr std::string_view kHeader = "card\ttime\trating";

// The digits at text[at, at + count) as a number, if they are all digits.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (const char c : text.substr(at, count)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "2026-03-01T09:30:00", fractions of a second left out, then "Z", "+01:00" or "+0100".
std::optional<sys_seconds> isoMoment(std::string_view text) {
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    const auto hour = digitsAt(text, 11, 2);
    const auto minute = digitsAt(text, 14, 2);
    const auto second = digitsAt(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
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
        const auto minutes = digitsAt(zone, colon ? 4 : 3, 2);
        if ((zone.size() != 5 && !colon) || (zone[0] != '+' && zone[0] != '-') || !hours || !minutes ||
            *hours > 23 || *minutes > 59) {
            return std::nullopt;
        }
        offset = std::chrono::hours(*hours) + std::chrono::minutes(*minutes);
        if (zone[0] == '-') offset = -offset;
    }
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(*second) - offset;
}

[[noreturn]] void reject(std::size_t line, const std::string& why) {
    throw ReviewTableProblem("line " + std::to_string(line) + ": " + why);
}

}  // namespace

TrainingSet readReviewTable(std::istream& in, const ReviewCalendar& calendar) {
    std::string line;
    std::size_t number = 0;
    const auto nextLine = [&] {
        if (!std::getline(in, line)) return false;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    if (!nextLine() || line != kHeader)
        reject(1, "the first line must be the header card<TAB>time<TAB>rating");
    std::unordered_map<std::string, std::int64_t> cards;
    std::vector<TimedReview> reviews;
    while (nextLine()) {
        if (line.empty()) continue;
        const std::string_view text = line;
        const std::size_t first = text.find('\t');
        const std::size_t second = first == std::string_view::npos ? first : text.find('\t', first + 1);
        if (second == std::string_view::npos || text.find('\t', second + 1) != std::string_view::npos) {
            reject(number, "a review has three fields: card, time and rating, separated by tabs");
        }
        const std::string card(text.substr(0, first));
        if (card.empty()) reject(number, "the card has no name");
        const std::string_view time = text.substr(first + 1, second - first - 1);
        const std::optional<sys_seconds> moment = isoMoment(time);
        if (!moment) {
            reject(number, "the time \"" + std::string(time) +
                               "\" is not ISO 8601 with a UTC offset, such as 2026-03-01T09:30:00+01:00");
        }
        const std::string_view rating = text.substr(second + 1);
        if (rating.size() != 1 || rating[0] < '1' || rating[0] > '4') {
            reject(number, "the rating \"" + std::string(rating) +
                               "\" is not 1 (Again), 2 (Hard), 3 (Good) or 4 (Easy)");
        }
        const auto id = cards.try_emplace(card, static_cast<std::int64_t>(cards.size())).first->second;
        reviews.push_back({id, *moment, static_cast<Rating>(rating[0] - '0')});
    }
    return trainingSetOf(reviews, calendar);
}

}  // namespace corvalin
