#pragma once

#include <istream>
#include <stdexcept>

#include "progress/fsrs_training_set.h"

// A table of reviews from elsewhere for the optimiser: tab-separated, a header line
// "card<TAB>time<TAB>rating", then a line a review: any text that names the card, the time in
// ISO 8601 with its UTC offset (2026-03-01T09:30:00+01:00, or Z for UTC) and the rating 1 to 4
// (Again, Hard, Good, Easy).

namespace corvalin {

// What is wrong with the table, with the line it is on, in words for the user.
class ReviewTableProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reviews of the table as a training set, counted in the calendar's review days. Throws
// ReviewTableProblem.
TrainingSet readReviewTable(std::istream& in, const ReviewCalendar& calendar);

}  // namespace corvalin
