#pragma once

#include "drill/drill_session.h"
#include "drill/question_screens.h"
#include "progress/review.h"

namespace corvalin {

// What the drill's own grades tell the scheduler: 1 ("You knew the verse") is Good, 2 ("Needs
// more study") and 3 ("INSTANT review") are Again.
Rating ratingOfGrade(Grade grade);
// What a typed verse tells it: no slip is Good, one or two are Hard, more are Again.
Rating ratingOfSlips(int slips);

// Writes a grade given to a card in the session's direction to the review log; its rating only
// when it is the card's first grade in the drill or retest under way.
void logGrade(const DrillTools& tools, const CardTexts& card, Grade grade, Rating rating, ReviewMode mode);
// The next question, and only it, shows the line saying that progress is not kept.
void takeProgressNotice(ProgressKeeper& progress, QuestionView& view);

}  // namespace corvalin
