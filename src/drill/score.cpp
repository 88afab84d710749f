#include "drill/score.h"

namespace corvalin {

std::int16_t scorePercentOf(std::int16_t correct, std::int16_t asked) {
    const int numerator = correct * 100;
    int quotient = numerator / asked;
    const int twiceRemainder = 2 * (numerator % asked);
    if (twiceRemainder > asked || (twiceRemainder == asked && quotient % 2 == 1)) ++quotient;
    return static_cast<std::int16_t>(quotient);
}

void showScoreLine(TextConsole& console, std::int16_t correct, std::int16_t asked) {
    const std::int16_t percent = scorePercentOf(correct, asked);
    console.setStyle(kScreenStyle);
    console.moveCursor(3, 1);
    console.writeLine(" # ASKED =");
    console.moveCursor(3, 18);
    console.writeLine(" # CORRECT =");
    console.moveCursor(3, 35);
    console.writeLine(" CURRENT SCORE =   ");
    console.moveCursor(3, 11);
    console.writeNumberLine(asked);
    console.moveCursor(3, 30);
    console.writeNumberLine(correct);
    console.moveCursor(3, 52);
    if (percent == 100) {
        console.writeLine("100%");
    } else {
        console.writeNumber(percent);
        console.writeLine("% ");
    }
}

namespace {

void showDrillEnd(TextConsole& console, std::string_view how) {
    console.setStyle(kScreenStyle);
    console.moveCursor(17, 18);
    console.write(how);
    console.moveCursor(23, 20);
    console.write("      Press any key to return to Menu     ");
    console.awaitKey();
}

}  // namespace

void showQuizComplete(TextConsole& console) {
    showDrillEnd(console, "  You have been quizzed with all verses/refs  ");
}

// As wide as the text of a complete drill, so that it covers the same cells.
void showDrillEndedEarly(TextConsole& console) {
    showDrillEnd(console, "   The drill was ended: the rest wait unasked ");
}

}  // namespace corvalin
