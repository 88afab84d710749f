#include "drill/question_screens.h"

#include "ui/frames.h"

namespace corvalin {
namespace {

// The pack name stands from column 38; a longer one is cut so it cannot spill over row 3.
constexpr std::size_t shownPackNameLength = 42;

}  // namespace

void writeReference(TextConsole& console, const CardTexts& card) {
    console.moveCursor(kReferenceRow, kReferenceColumn);
    console.writeLine(card.reference);
}

void writeVerseLines(TextConsole& console, const CardTexts& card) {
    for (std::size_t k = 0; k < card.lineFields.size(); ++k) {
        console.moveCursor(kFirstVerseRow + static_cast<int>(k), kVerseColumn);
        console.writeLine(shownLineText(card.lineFields[k]));
    }
}

std::optional<Key> questionKey(TextConsole& console, Backspace backspace, const std::function<Key()>& read) {
    for (;;) {
        const Key key = read();
        if (key != keys::backspace || backspace == Backspace::AnyKey) return key;
        if (backspace == Backspace::TakesBack) return std::nullopt;
        console.beep();
    }
}

std::optional<Key> showQuestion(TextConsole& console, const QuestionView& view, const CardTexts& card,
                                Backspace backspace) {
    drawQuestion(console, view, card);
    return questionKey(console, backspace, [&] { return waitAnyKey(console); });
}

void drawQuestion(TextConsole& console, const QuestionView& view, const CardTexts& card) {
    console.setStyle(kScreenStyle);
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
    if (!view.notice.empty()) writeNotice(console, view.notice);
}

void writeNotice(TextConsole& console, std::string_view notice) {
    console.moveCursor(24, 1);
    console.write(notice.substr(0, Screen::columns - 1));
}

void revealAnswer(TextConsole& console, const QuestionView& view, const CardTexts& card) {
    drawGradingMenu(console);
    if (view.direction == DrillDirection::VerseToReference) {
        writeReference(console, card);
    } else {
        writeVerseLines(console, card);
    }
}

void drawGradingMenu(TextConsole& console) {
    console.setStyle(kScreenStyle);
    drawFramedBox(console, 16, 65, 19, 23);
    console.moveCursor(20, 17);
    console.writeLine(" 1 - You knew the verse......(go to next verse) ");
    console.moveCursor(21, 17);
    console.writeLine(" 2 - Needs more study........(go to next verse) ");
    console.moveCursor(22, 17);
    console.writeLine(" 3 - INSTANT review of verse....(repeats verse) ");
}

std::optional<Response> readGrade(TextConsole& console, const std::optional<TypedAnswer>& typed) {
    console.moveCursor(23, 31);
    console.write(" Select 1, 2, or 3 ");
    for (;;) {
        const Key key = console.awaitKey();
        if (key == keys::escape) return std::nullopt;
        if (key == keys::enter && typed) return Response{std::nullopt, typed};
        const int value = key.digitValue();
        if (value >= static_cast<int>(Grade::Known) && value <= static_cast<int>(Grade::InstantReview)) {
            return Response{static_cast<Grade>(value), typed};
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

AskedCard askUntilGraded(TextConsole& console, const QuestionView& view, const CardTexts& card,
                         std::int16_t left, const Answered& answered, Backspace backspace) {
    for (;; backspace = backspaceAskedAgain(backspace)) {
        if (!showQuestion(console, view, card, backspace)) return {{}, true};
        revealAnswer(console, view, card);
        console.discardTypeAhead();
        showVersesLeft(console, left);
        const std::optional<Response> response = readGrade(console);
        if (!response) return {};
        const Grade grade = answered(*response);
        if (grade != Grade::InstantReview) return {grade};
    }
}

}  // namespace corvalin
