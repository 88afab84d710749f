#pragma once

#include <cstdint>
#include <optional>

#include "bible/bible_library.h"
#include "drill/question_screens.h"

namespace corvalin {

// Asks a card as askUntilGraded does, with the answer typed instead of said: reference to verse,
// the first letter of each word, each key showing the next word in its place; verse to
// reference, the reference on one line. Then the grading menu with the grade the answer earns
// proposed, which Enter takes. Every grade goes to `graded` with the rating of what was typed.
std::optional<Grade> askTyped(TextConsole& console, BibleLibrary& bible, const QuestionView& view,
                              const CardTexts& card, std::int16_t left, const GradeTaken& graded);

}  // namespace corvalin
