/*
 * Writes a log entry as one tab-separated line and reads such a line back. The first field tells a
 * grade from a withdrawal, and the rest are found by position, so writer and reader must keep the
 * same order. Reading checks the fields, then the assembled grade as a whole, and gives nothing
 * when a check fails rather than a half-filled entry.
 */
#include "progress/log/review_line.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "console/utf8.h"
#include "progress/fsrs/iso_time.h"
#include "progress/fsrs/tab_text.h"
#include "progress/log/card_standing.h"

namespace corvalin {
namespace {

using std::chrono::sys_seconds;

constexpr std::string_view kGradeEntry = "grade";
constexpr std::string_view kWithdrawalEntry = "withdraw";

}  // namespace

std::string entryLine(const LogEntry& entry) {
    if (const auto* withdrawal = std::get_if<Withdrawal>(&entry)) {
        return std::string(kWithdrawalEntry) + '\t' + escapedField(withdrawal->uid);
    }
    const Review& review = std::get<Review>(entry);
    // Ten fields, counted from 0 as the reader indexes them: 3 is the rating, or "-" when the
    // grade has none, and 7 and 8 are the card's key and name.
    return std::string(kGradeEntry) + '\t' + escapedField(review.uid) + '\t' + isoTime(review.time) + '\t' +
           (review.rating ? std::to_string(static_cast<int>(*review.rating)) : "-") + '\t' +
           std::to_string(static_cast<int>(review.grade)) + '\t' +
           std::to_string(static_cast<int>(review.direction)) + '\t' + std::string(modeName(review.mode)) +
           '\t' + escapedField(review.card.key) + '\t' + escapedField(review.card.name) + '\t' +
           escapedField(review.pack);
}

std::optional<LogEntry> entryOfLine(std::string_view line) {
    // A journal that passed through a system that ends its lines so.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!isUtf8(line)) return std::nullopt;
    const std::vector<std::string_view> parts = fieldsOf(line);
    if (parts.size() >= 2 && parts[0] == kWithdrawalEntry) {
        auto uid = unescapedField(parts[1]);
        if (!uid || uid->empty()) return std::nullopt;
        return Withdrawal{std::move(*uid)};
    }
    // Ten is a minimum: a line with an eleventh field is still read, and the extra one is ignored.
    if (parts.size() < 10 || parts[0] != kGradeEntry) return std::nullopt;
    Review review;
    auto uid = unescapedField(parts[1]);
    const auto time = momentOfIsoTime(parts[2]);
    const auto grade = numberIn<int>(parts[4]);
    const auto direction = numberIn<int>(parts[5]);
    const auto mode = modeNamed(parts[6]);
    auto key = unescapedField(parts[7]);
    auto name = unescapedField(parts[8]);
    auto pack = unescapedField(parts[9]);
    if (!uid || uid->empty() || !time || !grade || !direction || !mode || !key || !name || !pack)
        return std::nullopt;
    // Checked as ints before the casts below: 257 cast to the 8-bit Grade would wrap to 1 and pass
    // for Known.
    if (!numberWithin(*grade, Grade::Known, Grade::InstantReview) ||
        !numberWithin(*direction, DrillDirection::ReferenceToVerse, DrillDirection::VerseToReference))
        return std::nullopt;
    if (parts[3] != "-") {
        const auto rating = numberIn<int>(parts[3]);
        if (!rating || !numberWithin(*rating, Rating::Again, Rating::Easy)) return std::nullopt;
        review.rating = static_cast<Rating>(*rating);
    }
    review.uid = std::move(*uid);
    review.time = *time;
    review.grade = static_cast<Grade>(*grade);
    review.direction = static_cast<DrillDirection>(*direction);
    review.mode = *mode;
    // The name comes first here, though the line holds the key first.
    review.card = {std::move(*name), std::move(*key)};
    review.pack = std::move(*pack);
    // A time past the calendar's reach is as much out of range as a grade of 257.
    if (!isSoundReview(review)) return std::nullopt;
    return review;
}

}  // namespace corvalin
