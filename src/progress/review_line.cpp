#include "progress/review_line.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "progress/iso_time.h"

namespace corvalin {
namespace {

using std::chrono::sys_seconds;

constexpr std::string_view kGradeEntry = "grade";
constexpr std::string_view kWithdrawalEntry = "withdraw";

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> found;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        found.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return found;
        start = tab + 1;
    }
}

template <typename Number>
std::optional<Number> numberIn(std::string_view text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

std::string entryLine(const LogEntry& entry) {
    if (const auto* withdrawal = std::get_if<Withdrawal>(&entry)) {
        return std::string(kWithdrawalEntry) + '\t' + escaped(withdrawal->uid);
    }
    const Review& review = std::get<Review>(entry);
    return std::string(kGradeEntry) + '\t' + escaped(review.uid) + '\t' + isoTime(review.time) + '\t' +
           (review.rating ? std::to_string(static_cast<int>(*review.rating)) : "-") + '\t' +
           std::to_string(static_cast<int>(review.grade)) + '\t' +
           std::to_string(static_cast<int>(review.direction)) + '\t' + std::string(modeName(review.mode)) +
           '\t' + escaped(review.card.key) + '\t' + escaped(review.card.name) + '\t' + escaped(review.pack);
}

std::optional<LogEntry> entryOfLine(std::string_view line) {
    const std::vector<std::string_view> parts = fields(line);
    if (parts.size() >= 2 && parts[0] == kWithdrawalEntry) {
        auto uid = unescaped(parts[1]);
        if (!uid || uid->empty()) return std::nullopt;
        return Withdrawal{std::move(*uid)};
    }
    if (parts.size() < 10 || parts[0] != kGradeEntry) return std::nullopt;
    Review review;
    auto uid = unescaped(parts[1]);
    const auto time = momentOfIsoTime(parts[2]);
    const auto grade = numberIn<int>(parts[4]);
    const auto direction = numberIn<int>(parts[5]);
    const auto mode = modeNamed(parts[6]);
    auto key = unescaped(parts[7]);
    auto name = unescaped(parts[8]);
    auto pack = unescaped(parts[9]);
    if (!uid || uid->empty() || !time || !grade || !direction || !mode || !key || !name || !pack)
        return std::nullopt;
    if (parts[3] != "-") {
        const auto rating = numberIn<int>(parts[3]);
        if (!rating) return std::nullopt;
        review.rating = static_cast<Rating>(*rating);
    }
    review.uid = std::move(*uid);
    review.time = *time;
    review.grade = static_cast<Grade>(*grade);
    review.direction = static_cast<DrillDirection>(*direction);
    review.mode = *mode;
    review.card = {std::move(*name), std::move(*key)};
    review.pack = std::move(*pack);
    return review;
}

}  // namespace corvalin
