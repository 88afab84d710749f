/*
 * Turns text lines into timed reviews and hands them to trainingSetOf. ReviewTableReader takes the
 * first line as the header, remembers where its three columns stand, and checks each later line
 * against it, so lines must be fed in order, header first. The first bad line throws and ends the
 * reading.
 */
#include "progress/fsrs/fsrs_review_table.h"

#include <optional>
#include <string>

#include "progress/fsrs/iso_time.h"
#include "progress/fsrs/tab_text.h"

namespace corvalin {
namespace {

using std::chrono::sys_seconds;

constexpr std::string_view kHeaderNeeded =
    "the first line must name the columns, among them card, time and rating, "
    "separated by tabs";

[[noreturn]] void reject(std::size_t line, const std::string& why) {
    throw ReviewTableProblem("line " + std::to_string(line) + ": " + why);
}

}  // namespace

void ReviewTableReader::read(std::string_view line) {
    // Counted before anything can be skipped or refused, so that messages give the true line
    // number even after blank lines.
    ++line_;
    // std::getline leaves the carriage return of a Windows line end, which would otherwise stick
    // to the last field.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (line_ == 1) {
        std::optional<std::size_t> card;
        std::optional<std::size_t> time;
        std::optional<std::size_t> rating;
        for (std::size_t column = 0; column < fields.size(); ++column) {
            // If a name occurs twice, the last such column is the one read.
            if (fields[column] == "card") card = column;
            if (fields[column] == "time") time = column;
            if (fields[column] == "rating") rating = column;
        }
        if (!card || !time || !rating) reject(1, std::string(kHeaderNeeded));
        columns_ = fields.size();
        card_ = *card;
        time_ = *time;
        rating_ = *rating;
        return;
    }
    if (line.empty()) return;
    if (fields.size() != columns_) {
        reject(line_, "a review has a field for each of the " + std::to_string(columns_) +
                          " columns of the header, separated by tabs, and this line has " +
                          std::to_string(fields.size()));
    }
    const std::string card(fields[card_]);
    if (card.empty()) reject(line_, "the card has no name");
    const std::string_view time = fields[time_];
    const std::optional<sys_seconds> moment = momentOfIsoTime(time);
    if (!moment) {
        reject(line_, "the time \"" + std::string(time) +
                          "\" is not ISO 8601 with a UTC offset, such as 2026-03-01T09:30:00+01:00");
    }
    const std::string_view rating = fields[rating_];
    // The length is tested first, so an empty field is refused before its first character is read.
    if (rating.size() != 1 || rating[0] < '1' || rating[0] > '4') {
        reject(line_,
               "the rating \"" + std::string(rating) + "\" is not 1 (Again), 2 (Hard), 3 (Good) or 4 (Easy)");
    }
    // A new name gets the number of names so far, 0 for the first; a known name keeps its number.
    const auto id = cards_.try_emplace(card, static_cast<std::int64_t>(cards_.size())).first->second;
    reviews_.push_back({id, *moment, static_cast<Rating>(rating[0] - '0')});
}

TrainingSet ReviewTableReader::trainingSet(const ReviewCalendar& calendar) const {
    // No line at all was read; a table with just a header passes and gives an empty set.
    if (line_ == 0) reject(1, std::string(kHeaderNeeded));
    return trainingSetOf(reviews_, calendar);
}

TrainingSet readReviewTable(std::istream& in, const ReviewCalendar& calendar) {
    ReviewTableReader reader;
    for (std::string line; std::getline(in, line);) reader.read(line);
    return reader.trainingSet(calendar);
}

}  // namespace corvalin
