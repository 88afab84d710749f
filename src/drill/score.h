#pragma once

#include <cstdint>

#include "console/text_console.h"

namespace corvalin {

// correct × 100 ÷ asked to the nearest whole number, an exact half to the even neighbour.
std::int16_t scorePercentOf(std::int16_t correct, std::int16_t asked);

// Writes the score line on row 3: the cards asked, those known, and the score.
void showScoreLine(TextConsole& console, std::int16_t correct, std::int16_t asked);
// The end of a drill: waits for any key; the main menu follows.
void showQuizComplete(TextConsole& console);
// The same end for a drill ended early at the grading prompt, the score as it stands.
void showDrillEndedEarly(TextConsole& console);

}  // namespace corvalin
