/*
 * Turns a key or a typed answer into a grade for the drill and perhaps a rating for the scheduler.
 * The caller passes each verdict to afterAnswer and gives the result to the next verdictOf. After
 * 3 and then 1, the second verdict is Known but rated Again; a further 1 is Known with no rating.
 */
#include "progress/keeper/answer_meaning.h"

namespace corvalin {

Rating ratingOfTyped(const TypedAnswer& typed) {
    if (typed.slips == 0) return Rating::Good;
    // Two slips in a verse are Hard and three Again, but a reference has no middle: one slip is
    // Again.
    return !typed.reference && typed.slips <= 2 ? Rating::Hard : Rating::Again;
}

std::string proposalText(const TypedAnswer& typed) {
    const Rating rating = ratingOfTyped(typed);
    const std::string name = rating == Rating::Good ? "Good" : rating == Rating::Hard ? "Hard" : "Again";
    if (typed.reference) return name + (typed.slips == 0 ? ": the same verses" : ": not the same verses");
    if (typed.slips == 0) return name + ": no slip";
    return name + ": " + std::to_string(typed.slips) + (typed.slips == 1 ? " slip" : " slips");
}

Verdict verdictOf(const Response& response, const AnswersSoFar& soFar) {
    if (response.key == Grade::InstantReview) return {Grade::InstantReview, std::nullopt};
    // The key decides the drill's counters; Enter takes what the typed answer earned.
    const Rating earned = response.key ? (*response.key == Grade::Known ? Rating::Good : Rating::Again)
                                       : ratingOfTyped(response.typed.value_or(TypedAnswer{}));
    const Grade grade = response.key              ? *response.key
                        : earned == Rating::Again ? Grade::NeedsStudy
                                                  : Grade::Known;
    if (soFar.rated) return {grade, std::nullopt};
    // Needing to see it again was not knowing it.
    return {grade, soFar.shownAgain ? Rating::Again : earned};
}

AnswersSoFar afterAnswer(const Verdict& verdict, const AnswersSoFar& soFar) {
    // A 3 after the card is rated changes nothing.
    if (verdict.grade == Grade::InstantReview) return {soFar.rated, soFar.shownAgain || !soFar.rated};
    return {true, soFar.shownAgain};
}

}  // namespace corvalin
