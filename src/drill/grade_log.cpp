#include "drill/grade_log.h"

#include <utility>

#include "progress/log/day_text.h"

namespace corvalin {

Grade answerInDrill(const DrillTools& tools, const CardTexts& card, const Response& response, ReviewMode mode,
                    std::string& effect) {
    const Asking asking{tools.progress.identityOf(card.reference, card.lineFields),
                        tools.session.state.direction, mode, tools.pack.file.name()};
    const CardAnswer answer = tools.progress.answer(asking, response, tools.session.reviews);
    effect = effectOf(answer, card.reference, tools.progress.today());
    return answer.review.grade;
}

std::string_view referenceShown(std::string_view reference) {
    return reference.substr(0, reference.find_last_not_of(' ') + 1);
}

std::string effectOf(const CardAnswer& answer, std::string_view reference, ReviewDay today) {
    if (!answer.review.rating || !answer.after || answer.review.uid.empty()) return {};
    return std::string(referenceShown(reference)) + ": " + nextReviewText(answer.after->due, today);
}

void takeProgressNotice(ProgressKeeper& progress, QuestionView& view, std::string otherwise) {
    view.notice = progress.takeNotice().value_or(std::move(otherwise));
}

}  // namespace corvalin
