#pragma once

namespace corvalin {

// What must always hold in a module with a story (the review log, the grade writer, the drill
// session), checked in every build where the check costs next to nothing. One that does not hold
// is a fault of the program's own: it throws a Failure of kind Internal that says what broke and
// where, which ends the work under way and reaches the fatal report.
void invariant(bool holds, const char* what, const char* file = __builtin_FILE(),
               int line = __builtin_LINE());

}  // namespace corvalin
