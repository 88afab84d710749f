#pragma once

// A card's standing as one line of text, so that two logs that should agree are compared, and
// shown, whole.

#include <cstdio>
#include <string>

#include "progress/log/card_standing.h"

namespace corvalin {

inline std::string textOf(const CardStanding& standing) {
    std::string text;
    char part[160];
    if (standing.state) {
        const CardState& state = *standing.state;
        std::snprintf(part, sizeof part, "S %.12g D %.12g last %d due %d reviews %d lapses %d;",
                      state.stability, state.difficulty, state.lastReview, state.due, state.reviews,
                      state.lapses);
        text += part;
    } else {
        text += "new;";
    }
    if (standing.lastGraded)
        text += " graded " + std::to_string(standing.lastGraded->time_since_epoch().count());
    for (const DayTally& day : standing.days) {
        std::snprintf(part, sizeof part, " [%d: %d %d %d]", day.day, day.reviews, day.rated, day.retained);
        text += part;
    }
    return text;
}

}  // namespace corvalin
