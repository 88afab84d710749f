#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_console.h"
#include "packs/scripture_card.h"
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
// Waits for "1", "2" or "3", or Enter for the proposed grade when there is one; every other
// key is ignored, but Escape, which ends the drill or the retest early and gives nothing.
std::optional<Grade> readGrade(TextConsole& console, std::optional<Grade> proposed = std::nullopt);
// A line on row 24, under all that the screens show.
void writeNotice(TextConsole& console, std::string_view notice);
// The VERSES LEFT counter on row 3.
void showVersesLeft(TextConsole& console, std::int16_t left);

// What became of a card asked.
struct AskedCard {
    std::optional<Grade> grade;  // Known or NeedsStudy; nothing when the user ended there (Escape)
    bool takenBack = false;      // Backspace at the question (mayTakeBack): the grade before is taken back
};

// Asks a card until it is graded Known or NeedsStudy: the question, the answer with `left` as
// the counter, the grade, and all again for each InstantReview. Every grade goes to `graded`
// as it is given, with what it tells the scheduler. With `mayTakeBack`, Backspace at the first
// question takes the last grade of the session back instead.
using GradeTaken = std::function<void(Grade, Rating)>;
AskedCard askUntilGraded(TextConsole& console, const QuestionView& view, const CardTexts& card,
                         std::int16_t left, const GradeTaken& graded, bool mayTakeBack = false);

}  // namespace corvalin
