#pragma once

#include <optional>
#include <string>

#include "progress/fsrs/fsrs.h"
#include "progress/log/review.h"

namespace corvalin {

// A grade with what it did to its card, worked out once, where it was given: the review, and the
// card's state before it and after it (the same for a grade that is not rated) under the
// scheduling of this fingerprint. The log writes `after` when it still holds `before` under that
// scheduling; otherwise it works the state out from what it holds.
struct CardAnswer {
    Review review;
    std::optional<CardState> before;
    std::optional<CardState> after;
    std::string scheduling;
};

}  // namespace corvalin
