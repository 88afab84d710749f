#pragma once

#include <cstdint>

#include "shell/program.h"

namespace corvalin {

// correct × 100 ÷ asked to the nearest whole number, an exact half to the even neighbour.
std::int16_t scorePercentOf(std::int16_t correct, std::int16_t asked);

// Computes the score and writes the score line on row 3.
void showScoreLine(Program& program);
// The end of a drill: waits for any key, then the main menu.
ShellEntry showQuizComplete(Program& program);

}  // namespace corvalin
