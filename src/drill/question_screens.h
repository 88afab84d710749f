#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "packs/scripture_card.h"
#include "progress/keeper/answer_meaning.h"
#include "progress/log/review.h"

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

// Where the question frame shows a card.
inline constexpr int kReferenceRow = 7;
inline constexpr int kReferenceColumn = 36;
inline constexpr int kFirstVerseRow = 8;
inline constexpr int kVerseColumn = 6;

// The question in the drill's direction, the prompt, and the wait for any key: the key.
Key showQuestion(TextConsole& console, const QuestionView& view, const CardTexts& card);
// The same question without the prompt and the wait.
void drawQuestion(TextConsole& console, const QuestionView& view, const CardTexts& card);
// The grading frame and menu, and the answer.
void revealAnswer(TextConsole& console, const QuestionView& view, const CardTexts& card);
// The grading frame and menu alone.
void drawGradingMenu(TextConsole& console);
void writeReference(TextConsole& console, const CardTexts& card);
void writeVerseLines(TextConsole& console, const CardTexts& card);
// Waits for "1", "2" or "3", or, after a typed answer, Enter for the rating proposed: what the
// user did, with what was typed. Every other key is ignored, but Escape, which ends the drill or
// the retest early and gives nothing.
std::optional<Response> readGrade(TextConsole& console,
                                  const std::optional<TypedAnswer>& typed = std::nullopt);
// A line on row 24, under all that the screens show.
void writeNotice(TextConsole& console, std::string_view notice);
// The VERSES LEFT counter on row 3.
void showVersesLeft(TextConsole& console, std::int16_t left);

// What became of a card asked.
struct AskedCard {
    std::optional<Grade> grade;  // Known or NeedsStudy; nothing when the user ended there (Escape)
    bool takenBack = false;      // Backspace at the question (mayTakeBack): the grade before is taken back
};

// Takes what the user did at a card as it is done, and gives what it counts as (Known,
// NeedsStudy, or InstantReview to ask the card again): the screens do not decide what an answer
// means.
using Answered = std::function<Grade(const Response&)>;

// Asks a card until its answer counts as Known or NeedsStudy: the question, the answer with
// `left` as the counter, the grade, and all again for each that asks the card again. With
// `mayTakeBack`, Backspace at the first question takes the last grade of the session back instead.
AskedCard askUntilGraded(TextConsole& console, const QuestionView& view, const CardTexts& card,
                         std::int16_t left, const Answered& answered, bool mayTakeBack = false);

}  // namespace corvalin
