#pragma once

#include "progress/log/review.h"

namespace corvalin {

// What the drill's own grades tell the scheduler: 1 ("You knew the verse") is Good, 2 ("Needs
// more study") and 3 ("INSTANT review") are Again.
Rating ratingOfGrade(Grade grade);
// What a typed verse tells it: no slip is Good, one or two are Hard, more are Again.
Rating ratingOfSlips(int slips);

}  // namespace corvalin
