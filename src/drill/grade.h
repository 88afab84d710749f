#pragma once

namespace corvalin {

// The user's own grade at the grading menu, by its key.
enum class Grade {
    Known = 1,          // "You knew the verse"
    NeedsStudy = 2,     // "Needs more study"
    InstantReview = 3,  // "INSTANT review of verse": the same card again, nothing counted
};

}  // namespace corvalin
