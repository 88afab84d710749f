#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "progress/fsrs/fsrs_training_set.h"

// A table of reviews for the optimiser, from `corvalin reviews` or from elsewhere: tab-separated,
// a header line that names the columns, then a line a review. Three columns are read, in any
// order among others: "card", any text that names the card; "time", in ISO 8601 with its UTC
// offset (2026-03-01T09:30:00+01:00, or Z for UTC); "rating", 1 to 4 (Again, Hard, Good, Easy).

namespace corvalin {

// What is wrong with the table, with the line it is on, in words for the user.
class ReviewTableProblem : public Failure {
public:
    explicit ReviewTableProblem(std::string why)
        : Failure(FailureKind::NotUnderstood, "", "", std::move(why)) {}
};

// Reads a table line by line.
class ReviewTableReader {
public:
    // The next line, without its line end. Throws ReviewTableProblem.
    void read(std::string_view line);
    // The reviews read as a training set, counted in the calendar's review days. Throws
    // ReviewTableProblem when there was not even a header.
    TrainingSet trainingSet(const ReviewCalendar& calendar) const;

private:
    std::size_t line_ = 0;
    std::size_t columns_ = 0;
    std::size_t card_ = 0;
    std::size_t time_ = 0;
    std::size_t rating_ = 0;
    std::unordered_map<std::string, std::int64_t> cards_;
    std::vector<TimedReview> reviews_;
};

// The reviews of a whole table. Throws ReviewTableProblem.
TrainingSet readReviewTable(std::istream& in, const ReviewCalendar& calendar);

}  // namespace corvalin
