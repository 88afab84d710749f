#pragma once

#include "drill/drill_session.h"
#include "drill/question_screens.h"
#include "progress/log/review.h"

namespace corvalin {

// Writes a grade given to a card in the session's direction to the review log; its rating only
// when it is the card's first grade in the drill or retest under way.
void logGrade(const DrillTools& tools, const CardTexts& card, Grade grade, Rating rating, ReviewMode mode);
// The next question, and only it, shows the line saying that progress is not kept.
void takeProgressNotice(ProgressKeeper& progress, QuestionView& view);

}  // namespace corvalin
