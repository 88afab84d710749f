#include "drill/grade_log.h"

namespace corvalin {

Rating ratingOfGrade(Grade grade) { return grade == Grade::Known ? Rating::Good : Rating::Again; }

Rating ratingOfSlips(int slips) {
    if (slips == 0) return Rating::Good;
    return slips <= 2 ? Rating::Hard : Rating::Again;
}

void logGrade(const DrillTools& tools, const CardTexts& card, Grade grade, Rating rating, ReviewMode mode) {
    tools.progress.record({{},
                           tools.progress.identityOf(card.reference, card.lineFields),
                           tools.progress.now(),
                           grade,
                           rating,
                           tools.session.state.direction,
                           mode,
                           tools.pack.file.name()});
}

void takeProgressNotice(ProgressKeeper& progress, QuestionView& view) {
    view.notice = progress.takeNotice().value_or("");
}

}  // namespace corvalin
