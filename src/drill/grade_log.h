#pragma once

#include <string>

#include "drill/drill_session.h"
#include "drill/question_screens.h"
#include "progress/keeper/progress_keeper.h"

namespace corvalin {

// The answer to a card of a drill or a retest, in the session's direction: the progress keeper
// decides what it means and logs it. Gives what it counts as; `effect` becomes the line that
// tells what it did to the card.
Grade answerInDrill(const DrillTools& tools, const CardTexts& card, const Response& response, ReviewMode mode,
                    std::string& effect);
// A reference field (code page 437) as a line shows it, without the blanks that fill it.
std::string_view referenceShown(std::string_view reference);
// What a rated answer did to the card of this reference (code page 437), for the line under the
// next screen: "John 3:16: next review in 8 days (Jan 14)"; nothing for an answer only logged,
// or one the log does not keep.
std::string effectOf(const CardAnswer& answer, std::string_view reference, ReviewDay today);
// The next question, and only it, shows the line saying that progress is not kept; else
// `otherwise`.
void takeProgressNotice(ProgressKeeper& progress, QuestionView& view, std::string otherwise = {});

}  // namespace corvalin
