#include "drill/question_cycle.h"

#include "drill/grade_log.h"
#include "drill/question_screens.h"
#include "drill/random_draw.h"
#include "drill/score.h"
#include "drill/typed_recall.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

CardStatus* statusTable(VerseStore& store, DrillDirection direction) {
    return direction == DrillDirection::ReferenceToVerse ? store.refToVerseStatus.data()
                                                         : store.verseToRefStatus.data();
}

std::int16_t& cardsLeft(DrillState& drill) {
    return drill.direction == DrillDirection::ReferenceToVerse ? drill.refToVerseLeft : drill.verseToRefLeft;
}

std::int16_t pickNextCard(Program& program) {
    const CardStatus* status = statusTable(program.store, program.drill.direction);
    return drawOpenNumber(program, program.store.cardCount,
                          [&](std::int16_t n) { return status[n] == CardStatus::NotAsked; });
}

// A grade of 1 or 2 counts towards the score and settles the card's status.
void gradeCard(Program& program, std::int16_t card, Grade grade) {
    DrillState& drill = program.drill;
    ++drill.askedCount;
    if (grade == Grade::Known) ++drill.correctCount;
    writeAnyKeyPrompt(program.console);
    showScoreLine(program.console, drill.correctCount, drill.askedCount);
    statusTable(program.store, drill.direction)[card] =
        grade == Grade::Known ? CardStatus::Known : CardStatus::Missed;
    --cardsLeft(drill);
    showVersesLeft(program.console, cardsLeft(drill));
}

}  // namespace

ShellEntry runDrill(Program& program) {
    QuestionView view{program.packName, program.drill.direction};
    beginLoggedDrill(program);
    while (cardsLeft(program.drill) > 0) {
        const std::int16_t n = pickNextCard(program);
        const CardTexts card{program.store.references[n], program.store.verseLines[n]};
        takeProgressNotice(program, view);
        const std::int16_t left = cardsLeft(program.drill);
        const std::optional<Grade> grade =
            program.drill.typed
                ? askTyped(program, view, card, left,
                           [&](const GradeGiving& given) { logGrade(program, card, given, "typing"); })
                : askUntilGraded(program.console, view, card, left,
                                 [&](const GradeGiving& given) { logGrade(program, card, given, "drill"); });
        // Ended early: the cards not graded stay unasked, the missed ones wait for the retest.
        if (!grade) return showDrillEndedEarly(program.console);
        gradeCard(program, n, *grade);
    }
    return showQuizComplete(program.console);
}

}  // namespace corvalin
