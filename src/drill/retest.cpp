#include "drill/retest.h"

#include <algorithm>

#include "base/invariant.h"
#include "drill/direction_menu.h"
#include "drill/grade_log.h"
#include "drill/question_screens.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

// What the retest of the chosen direction works on.
struct RetestList {
    std::vector<RetestEntry>& entries;
    std::int16_t& left;
    std::array<CardStatus, VerseStore::tableSize>& status;
    bool byReference;  // cards are told apart by their reference, else by their line 1 field

    const std::string& keyText(const VerseStore& cards, int card) const {
        return byReference ? cards.references[card] : cards.verseLines[card][0];
    }
};

RetestList chosenList(DrillSession& session) {
    DrillState& state = session.state;
    if (state.direction == DrillDirection::ReferenceToVerse) {
        return {session.missedRefToVerse, state.missedRefToVerseLeft, session.refToVerseStatus, true};
    }
    return {session.missedVerseToRef, state.missedVerseToRefLeft, session.verseToRefStatus, false};
}

std::int16_t pickRetestEntry(DrillTools& tools, const RetestList& list) {
    const auto count = static_cast<std::int16_t>(list.entries.size());
    return drawOpenNumber(tools.console, tools.draws, count,
                          [&](std::int16_t k) { return !list.entries[k - 1].graded; });
}

// The grade goes to the cards that have the entry's key text: a card the user knew counts as
// known wherever it stands in the pack, one still missed only at its first place.
void gradeRetestEntry(TextConsole& console, const VerseStore& cards, const RetestList& list,
                      RetestEntry& entry, Grade grade) {
    writeAnyKeyPrompt(console);
    const std::string& key = list.keyText(cards, entry.card);
    for (int card = 1; card <= cards.cardCount; ++card) {
        if (list.keyText(cards, card) != key) continue;
        if (grade == Grade::Known) {
            list.status[card] = CardStatus::KnownOnRetest;
        } else {
            list.status[card] = CardStatus::MissedOnRetest;
            break;
        }
    }
    entry.graded = true;
    --list.left;
    invariant(std::count_if(list.entries.begin(), list.entries.end(),
                            [](const RetestEntry& e) { return !e.graded; }) == list.left,
              "the entries left to retest are those not graded");
    showVersesLeft(console, list.left);
}

// The end of a retest, complete or ended early: waits for any key; the main menu follows.
void showRetestEnded(TextConsole& console, std::string_view how) {
    console.moveCursor(17, 3);
    console.write(std::string(how) + " Press any key for menu ");
    console.awaitKey();
}

}  // namespace

void buildRetestLists(TextConsole& console, const VerseStore& cards, DrillSession& session) {
    console.moveCursor(23, 34);
    console.writeSpaces(14);
    session.missedRefToVerse.clear();
    session.missedVerseToRef.clear();
    for (std::int16_t card = 1; card <= cards.cardCount; ++card) {
        if (session.refToVerseStatus[card] == CardStatus::Missed) session.missedRefToVerse.push_back({card});
        if (session.verseToRefStatus[card] == CardStatus::Missed) session.missedVerseToRef.push_back({card});
    }
    session.state.missedRefToVerseLeft = static_cast<std::int16_t>(session.missedRefToVerse.size());
    session.state.missedVerseToRefLeft = static_cast<std::int16_t>(session.missedVerseToRef.size());
}

bool startRetest(DrillTools& tools) {
    TextConsole& console = tools.console;
    buildRetestLists(console, tools.pack.cards, tools.session);
    if (tools.session.missedRefToVerse.empty() && tools.session.missedVerseToRef.empty()) {
        console.setStyle(kScreenStyle);
        console.moveCursor(23, 20);
        console.write(" There are no verses/refs to be retested on ");
        console.pauseForMessage(Pause::ReadMessage);
        return false;
    }
    if (chooseDirection(console, tools.session.state, MenuMode::Retest)) runRetest(tools);
    return true;
}

void runRetest(DrillTools& tools) {
    const VerseStore& cards = tools.pack.cards;
    const RetestList list = chosenList(tools.session);
    QuestionView view{tools.pack.name, tools.session.state.direction};
    // The missed cards are asked again: each grade of the retest is the card's next review.
    tools.progress.beginDrill();
    tools.session.reviews.askAllAnew();
    std::string effect;  // what the last answer did, told on the next question
    while (list.left > 0) {
        RetestEntry& entry = list.entries[pickRetestEntry(tools, list) - 1];
        const CardTexts card{cards.references[entry.card], cards.verseLines[entry.card]};
        takeProgressNotice(tools.progress, view, std::exchange(effect, {}));
        const std::optional<Grade> grade =
            askUntilGraded(tools.console, view, card, list.left, [&](const Response& response) {
                return answerInDrill(tools, card, response, ReviewMode::Retest, effect);
            }).grade;
        // Ended early: the cards not retested stay missed, for the next retest.
        if (!grade)
            return showRetestEnded(tools.console, "The retest was ended early: the rest stay missed.");
        gradeRetestEntry(tools.console, cards, list, entry, *grade);
    }
    if (!effect.empty()) writeNotice(tools.console, effect);
    showRetestEnded(tools.console, "You have been retested with all missed verses/refs.");
}

}  // namespace corvalin
