#pragma once

#include <string_view>

#include "drill/grade.h"
#include "drill/question_screens.h"
#include "ui/program.h"

namespace corvalin {

// The start of a drill for the review log: the pack it asks from.
void beginLoggedDrill(Program& program);
// Writes a grade given in the drill's direction to the review log.
void logGrade(Program& program, const CardTexts& card, const GradeGiving& given, std::string_view mode);
// The next question, and only it, shows the line saying that progress is not kept.
void takeProgressNotice(Program& program, QuestionView& view);

}  // namespace corvalin
