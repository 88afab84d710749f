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

// What Backspace does at the questions of a card. In the drill and the retest it is a key like any
// other. In a practice it takes the last grade back, and with none to take back it rings the bell
// and changes nothing.
enum class Backspace { AnyKey, TakesBack, Refused };

// Backspace in a practice, with a grade to take back or none.
constexpr Backspace backspaceInPractice(bool anyGrade) {
    return anyGrade ? Backspace::TakesBack : Backspace::Refused;
}

// The next key that `read` gives, or nothing for a Backspace that takes the last grade back. Each
// Backspace refused rings the bell and leaves the screen as it is.
std::optional<Key> questionKey(TextConsole& console, Backspace backspace, const std::function<Key()>& read);

// The question in the drill's direction, the prompt, and the wait for any key: the key, or
// nothing for a Backspace that takes the last grade back.
std::optional<Key> showQuestion(TextConsole& console, const QuestionView& view, const CardTexts& card,
                                Backspace backspace = Backspace::AnyKey);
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
    bool takenBack = false;  // Backspace that takes back: the last grade, a 3 of this card's or one before
};

// Takes what the user did at a card as it is done, and gives what it counts as (Known,
// NeedsStudy, or InstantReview to ask the card again): the screens do not decide what an answer
// means.
using Answered = std::function<Grade(const Response&)>;

// Asks a card until its answer counts as Known or NeedsStudy: the question, the answer with
// `left` as the counter, the grade, and all again for each that asks the card again. Backspace at
// a question does what `backspace` says; in a practice, once the card was asked again, the grade
// that asked it again is the last to take back.
AskedCard askUntilGraded(TextConsole& console, const QuestionView& view, const CardTexts& card,
                         std::int16_t left, const Answered& answered,
                         Backspace backspace = Backspace::AnyKey);
// Backspace at a card asked again: in a practice the grade that asked it again can be taken back.
constexpr Backspace backspaceAskedAgain(Backspace backspace) {
    return backspace == Backspace::AnyKey ? backspace : Backspace::TakesBack;
}

}  // namespace corvalin
