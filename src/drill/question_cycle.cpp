#include "drill/question_cycle.h"

#include <algorithm>

#include "base/invariant.h"
#include "drill/direction_menu.h"
#include "drill/grade_log.h"
#include "drill/question_screens.h"
#include "drill/score.h"
#include "drill/typed_recall.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

std::array<CardStatus, VerseStore::tableSize>& statusTable(DrillSession& session) {
    return session.state.direction == DrillDirection::ReferenceToVerse ? session.refToVerseStatus
                                                                       : session.verseToRefStatus;
}

std::int16_t& cardsLeft(DrillState& state) {
    return state.direction == DrillDirection::ReferenceToVerse ? state.refToVerseLeft : state.verseToRefLeft;
}

std::int16_t pickNextCard(DrillTools& tools) {
    const auto& status = statusTable(tools.session);
    return drawOpenNumber(tools.console, tools.draws, tools.pack.cards.cardCount,
                          [&](std::int16_t n) { return status[n] == CardStatus::NotAsked; });
}

// A grade of 1 or 2 counts towards the score and settles the card's status.
void gradeCard(TextConsole& console, DrillSession& session, std::int16_t cardCount, std::int16_t card,
               Grade grade) {
    DrillState& state = session.state;
    ++state.askedCount;
    if (grade == Grade::Known) ++state.correctCount;
    writeAnyKeyPrompt(console);
    showScoreLine(console, state.correctCount, state.askedCount);
    statusTable(session)[card] = grade == Grade::Known ? CardStatus::Known : CardStatus::Missed;
    --cardsLeft(state);
    const auto& status = statusTable(session);
    invariant(std::count(status.begin() + 1, status.begin() + 1 + cardCount, CardStatus::NotAsked) ==
                  cardsLeft(state),
              "the cards left to ask are the cards of the pack not asked");
    showVersesLeft(console, cardsLeft(state));
}

constexpr std::string_view kLeftOutNotice = "A card without a verse to type was left out.";

}  // namespace

void startDrill(DrillTools& tools) {
    tools.session.state.verseToRefLeft = tools.pack.cards.cardCount;
    tools.session.state.refToVerseLeft = tools.pack.cards.cardCount;
    if (chooseDirection(tools.console, tools.session.state, MenuMode::Drill)) runDrill(tools);
}

void runDrill(DrillTools& tools) {
    const VerseStore& cards = tools.pack.cards;
    QuestionView view{tools.pack.name, tools.session.state.direction};
    tools.progress.beginDrill();
    tools.progress.knowCards(namesOfCards(cards), tools.session.reviews);
    tools.session.reviews.askAllAnew();
    const ReviewMode mode = tools.session.typed ? ReviewMode::Typing : ReviewMode::Drill;
    bool leftOut = false;  // told on the next question
    std::string effect;    // what the last answer did, told on the next question
    while (cardsLeft(tools.session.state) > 0) {
        const std::int16_t n = pickNextCard(tools);
        const CardTexts card{cards.references[n], cards.verseLines[n]};
        if (tools.session.typed && view.direction == DrillDirection::ReferenceToVerse &&
            !hasWordsToType(card)) {
            // No answer could be right or wrong: the card is neither scored nor logged.
            statusTable(tools.session)[n] = CardStatus::LeftOut;
            --cardsLeft(tools.session.state);
            leftOut = true;
            continue;
        }
        takeProgressNotice(
            tools.progress, view,
            std::exchange(leftOut, false) ? std::string(kLeftOutNotice) : std::exchange(effect, {}));
        const std::int16_t left = cardsLeft(tools.session.state);
        const Answered answered = [&](const Response& response) {
            return answerInDrill(tools, card, response, mode, effect);
        };
        const std::optional<Grade> grade =
            tools.session.typed ? askTyped(tools.console, tools.bible, view, card, left, answered).grade
                                : askUntilGraded(tools.console, view, card, left, answered).grade;
        // Ended early: the cards not graded stay unasked, the missed ones wait for the retest.
        if (!grade) return showDrillEndedEarly(tools.console);
        gradeCard(tools.console, tools.session, cards.cardCount, n, *grade);
    }
    if (leftOut) effect = kLeftOutNotice;
    if (!effect.empty()) writeNotice(tools.console, effect);
    showQuizComplete(tools.console);
}

}  // namespace corvalin
