#include "drill/question_screens.h"

#include "ui/frames.h"

namespace corvalin {
namespace {

// The pack name stands from column 38; a longer one is cut so it cannot spill over row 3.
constexpr std::size_t shownPackNameLength = 42;

void writeReference(TextConsole& console, const CardTexts& card) {
    console.moveCursor(7, 36);
    console.writeLine(card.reference);
}

void writeVerseLines(TextConsole& console, const CardTexts& card) {
    for (std::size_t k = 0; k < card.lineFields.size(); ++k) {
        console.moveCursor(8 + static_cast<int>(k), 6);
        console.writeLine(shownLineText(card.lineFields[k]));
    }
}

}  // namespace

void showQuestion(TextConsole& console, const QuestionView& view, const CardTexts& card) {
    console.setColour(Colour::Yellow, Colour::Black);
    for (int row = 4; row <= 24; ++row) {
        console.moveCursor(row, 1);
        console.writeSpaces(80);
    }
    if (view.direction == DrillDirection::ReferenceToVerse) {
        writeReference(console, card);
    } else {
        writeVerseLines(console, card);
    }
    console.moveCursor(21, 21);
    console.writeLine(" SAY VERSE AND REFERENCE OUTLOUD, THEN ");
    drawFramedBox(console, 3, 78, 5, 15);
    console.moveCursor(2, 1);
    console.writeSpaces(80);
    console.moveCursor(2, 38);
    console.writeLine(view.packName.substr(0, shownPackNameLength));
    if (!view.notice.empty()) {
        console.moveCursor(24, 1);
        console.write(view.notice.substr(0, Screen::columns - 1));
    }
    waitAnyKey(console);
}

void revealAnswer(TextConsole& console, const QuestionView& view, const CardTexts& card) {
    console.setColour(Colour::Yellow, Colour::Black);
    drawFramedBox(console, 16, 65, 19, 23);
    console.moveCursor(20, 17);
    console.writeLine(" 1 - You knew the verse......(go to next verse) ");
    console.moveCursor(21, 17);
    console.writeLine(" 2 - Needs more study........(go to next verse) ");
    console.moveCursor(22, 17);
    console.writeLine(" 3 - INSTANT review of verse....(repeats verse) ");
    if (view.direction == DrillDirection::VerseToReference) {
        writeReference(console, card);
    } else {
        writeVerseLines(console, card);
    }
}

std::optional<Grade> readGrade(TextConsole& console) {
    console.moveCursor(23, 31);
    console.write(" Select 1, 2, or 3 ");
    for (;;) {
        const Key key = console.awaitKey();
        if (key == keys::escape) return std::nullopt;
        const int value = key.digitValue();
        if (value >= static_cast<int>(Grade::Known) && value <= static_cast<int>(Grade::InstantReview)) {
            return static_cast<Grade>(value);
        }
    }
}

void showVersesLeft(TextConsole& console, std::int16_t left) {
    console.moveCursor(3, 61);
    if (left == 1) {
        console.writeLine(" VERSES LEFT = 1 ");
    } else {
        console.write("VERSES LEFT = ");
        console.writeNumber(left);
    }
}

std::optional<Grade> askUntilGraded(TextConsole& console, const QuestionView& view, const CardTexts& card,
                                    std::int16_t left, const std::function<void(Grade)>& graded) {
    for (;;) {
        showQuestion(console, view, card);
        revealAnswer(console, view, card);
        console.discardTypeAhead();
        showVersesLeft(console, left);
        const std::optional<Grade> grade = readGrade(console);
        if (grade) graded(*grade);
        if (grade != Grade::InstantReview) return grade;
    }
}

}  // namespace corvalin
