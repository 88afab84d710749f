#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/text_console.h"
#include "drill/grade.h"
#include "packs/scripture_card.h"
#include "ui/program.h"

namespace corvalin {

// The texts of a card as the question screens show them: the 15-byte reference and the six
// 71-byte line fields (separator first). A drill passes a card of the verse store, a retest
// its copy in a retest list.
struct CardTexts {
    const std::string& reference;
    const std::array<std::string, ScriptureCard::lineCount>& lineFields;
};

// What the question screens show around the card.
struct QuestionView {
    const std::string& packName;  // on row 2
    DrillDirection direction;
    std::string notice = {};  // a line on row 24, under all that the screens show
};

// The question in the drill's direction, the prompt, and the wait for any key.
void showQuestion(TextConsole& console, const QuestionView& view, const CardTexts& card);
// The grading frame and menu, and the answer.
void revealAnswer(TextConsole& console, const QuestionView& view, const CardTexts& card);
// Waits for "1", "2" or "3"; every other key is ignored, but Escape, which ends the drill or the
// retest early and gives nothing.
std::optional<Grade> readGrade(TextConsole& console);
// The VERSES LEFT counter on row 3.
void showVersesLeft(TextConsole& console, std::int16_t left);

// Asks a card until it is graded Known or NeedsStudy: the question, the answer with `left` as
// the counter, the grade, and all again for each InstantReview. Every grade goes to `graded`
// as it is given. Nothing when the user ended the drill there with Escape.
std::optional<Grade> askUntilGraded(TextConsole& console, const QuestionView& view, const CardTexts& card,
                                    std::int16_t left, const std::function<void(Grade)>& graded);

}  // namespace corvalin
