#include "drill/question_cycle.h"

#include "drill/question_screens.h"
#include "drill/random_draw.h"
#include "drill/score.h"
#include "shell/frames.h"

namespace corvalin {
namespace {

CardStatus* statusTable(Program& program) {
    VerseStore& store = program.store;
    return program.drill.direction == DrillDirection::ReferenceToVerse ? store.refToVerseStatus.data()
                                                                       : store.verseToRefStatus.data();
}

std::int16_t& cardsLeft(Program& program) {
    DrillState& drill = program.drill;
    return drill.direction == DrillDirection::ReferenceToVerse ? drill.refToVerseLeft : drill.verseToRefLeft;
}

void pickNextCard(Program& program) {
    const CardStatus* status = statusTable(program);
    program.drill.currentCard = drawOpenNumber(
        program, program.store.cardCount, [&](std::int16_t n) { return status[n] == CardStatus::NotAsked; });
}

}  // namespace

void gradeCard(Program& program, char grade) {
    DrillState& drill = program.drill;
    ++drill.askedCount;
    if (grade == '1') ++drill.correctCount;
    writeAnyKeyPrompt(program.console);
    showScoreLine(program);
    statusTable(program)[drill.currentCard] = grade == '1' ? CardStatus::Known : CardStatus::Missed;
    --cardsLeft(program);
    showVersesLeft(program, cardsLeft(program));
}

ShellEntry runDrill(Program& program) {
    while (cardsLeft(program) > 0) {
        pickNextCard(program);
        const std::int16_t n = program.drill.currentCard;
        const CardTexts card{program.store.references[n], program.store.verseLines[n]};
        char grade;
        do {
            showQuestion(program, card);
            revealAnswer(program, card);
            program.console.discardTypeAhead();
            showVersesLeft(program, cardsLeft(program));
            grade = readGrade(program);
        } while (grade == '3');
        gradeCard(program, grade);
    }
    return showQuizComplete(program);
}

}  // namespace corvalin
