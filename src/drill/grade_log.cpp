#include "drill/grade_log.h"

namespace corvalin {

void logGrade(const DrillTools& tools, const CardTexts& card, Grade grade, Rating rating, ReviewMode mode) {
    const CardIdentity identity = tools.progress.identityOf(card.reference, card.lineFields);
    const bool first = tools.session.rated.insert(identity.key).second;
    tools.progress.record({{}, identity, tools.progress.now(), grade, first ? std::optional(rating) : std::nullopt,
                           tools.session.state.direction, mode, tools.pack.file.name()});
}

void takeProgressNotice(ProgressKeeper& progress, QuestionView& view) {
    view.notice = progress.takeNotice().value_or("");
}

}  // namespace corvalin
