#include "drill/score.h"

namespace corvalin {

std::int16_t scorePercentOf(std::int16_t correct, std::int16_t asked) {
    const int numerator = correct * 100;
    int quotient = numerator / asked;
    const int twiceRemainder = 2 * (numerator % asked);
    if (twiceRemainder > asked || (twiceRemainder == asked && quotient % 2 == 1)) ++quotient;
    return static_cast<std::int16_t>(quotient);
}

void showScoreLine(Program& program) {
    DrillState& drill = program.drill;
    drill.scorePercent = scorePercentOf(drill.correctCount, drill.askedCount);
    TextConsole& console = program.console;
    console.setColour(14, 0);
    console.moveCursor(3, 1);
    console.writeLine(" # ASKED =");
    console.moveCursor(3, 18);
    console.writeLine(" # CORRECT =");
    console.moveCursor(3, 35);
    console.writeLine(" CURRENT SCORE =   ");
    console.moveCursor(3, 11);
    console.writeNumberLine(drill.askedCount);
    console.moveCursor(3, 30);
    console.writeNumberLine(drill.correctCount);
    console.moveCursor(3, 52);
    if (drill.scorePercent == 100) {
        console.writeLine("100%");
    } else {
        console.writeNumber(drill.scorePercent);
        console.writeLine("% ");
    }
}

ShellEntry showQuizComplete(Program& program) {
    TextConsole& console = program.console;
    console.setColour(14, 0);
    console.moveCursor(17, 18);
    console.write("  You have been quizzed with all verses/refs  ");
    console.moveCursor(23, 20);
    console.write("      Press any key to return to Menu     ");
    console.awaitKey();
    return ShellEntry::ShowMainMenu;
}

}  // namespace corvalin
