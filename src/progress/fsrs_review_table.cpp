#include "progress/fsrs_review_table.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "progress/iso_time.h"

namespace corvalin {
namespace {

using std::chrono::sys_seconds;

constexpr std::string_view kHeader = "card\ttime\trating";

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
        const std::optional<sys_seconds> moment = momentOfIsoTime(time);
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
