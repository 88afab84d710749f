// What each answer means, in one table: the key, what was typed, and how far the card was
// answered before it.

#include "progress/keeper/answer_meaning.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

struct MeaningCase {
    const char* what;
    Response response;
    AnswersSoFar soFar;
    Grade grade;
    std::optional<Rating> rating;
};

TEST(AnswerMeaning, IsOneForEachKeyWhateverAsksTheCard) {
    const TypedAnswer clean{0, false};
    const TypedAnswer oneSlip{1, false};
    const TypedAnswer twoSlips{2, false};
    const TypedAnswer threeSlips{3, false};
    const TypedAnswer otherVerses{1, true};
    const AnswersSoFar fresh{};
    const AnswersSoFar shownAgain{false, true};
    const AnswersSoFar rated{true, false};
    const MeaningCase cases[] = {
        {"1 remembered", {Grade::Known, {}}, fresh, Grade::Known, Rating::Good},
        {"2 forgotten", {Grade::NeedsStudy, {}}, fresh, Grade::NeedsStudy, Rating::Again},
        {"3 asks again, rates nothing",
         {Grade::InstantReview, {}},
         fresh,
         Grade::InstantReview,
         std::nullopt},
        {"1 after a 3", {Grade::Known, {}}, shownAgain, Grade::Known, Rating::Again},
        {"2 after a 3", {Grade::NeedsStudy, {}}, shownAgain, Grade::NeedsStudy, Rating::Again},
        {"1 after the card was rated", {Grade::Known, {}}, rated, Grade::Known, std::nullopt},
        {"Enter, typed without a slip", {std::nullopt, clean}, fresh, Grade::Known, Rating::Good},
        {"Enter, one slip", {std::nullopt, oneSlip}, fresh, Grade::Known, Rating::Hard},
        {"Enter, two slips", {std::nullopt, twoSlips}, fresh, Grade::Known, Rating::Hard},
        {"Enter, three slips", {std::nullopt, threeSlips}, fresh, Grade::NeedsStudy, Rating::Again},
        {"Enter, a reference of other verses",
         {std::nullopt, otherVerses},
         fresh,
         Grade::NeedsStudy,
         Rating::Again},
        {"Enter after a 3", {std::nullopt, clean}, shownAgain, Grade::Known, Rating::Again},
        {"a key over the proposal", {Grade::NeedsStudy, clean}, fresh, Grade::NeedsStudy, Rating::Again},
        {"1 over a proposal of Again", {Grade::Known, threeSlips}, fresh, Grade::Known, Rating::Good},
    };
    for (const MeaningCase& c : cases) {
        const Verdict verdict = verdictOf(c.response, c.soFar);
        EXPECT_EQ(verdict.grade, c.grade) << c.what;
        EXPECT_EQ(verdict.rating, c.rating) << c.what;
    }
}

TEST(AnswerMeaning, AThreeCountsOnlyBeforeTheCardsFirstAnswer) {
    const Verdict again{Grade::InstantReview, std::nullopt};
    const AnswersSoFar shown = afterAnswer(again, {});
    EXPECT_EQ(shown, (AnswersSoFar{false, true}));
    EXPECT_EQ(afterAnswer({Grade::Known, Rating::Again}, shown), (AnswersSoFar{true, true}));
    EXPECT_EQ(afterAnswer(again, {true, false}), (AnswersSoFar{true, false})) << "after the first answer";
}

TEST(AnswerMeaning, TheProposalOfATypedAnswerIsWhatEnterTakesInWords) {
    EXPECT_EQ(proposalText({0, false}), "Good: no slip");
    EXPECT_EQ(proposalText({1, false}), "Hard: 1 slip");
    EXPECT_EQ(proposalText({2, false}), "Hard: 2 slips");
    EXPECT_EQ(proposalText({4, false}), "Again: 4 slips");
    EXPECT_EQ(proposalText({0, true}), "Good: the same verses");
    EXPECT_EQ(proposalText({1, true}), "Again: not the same verses");
}

}  // namespace
}  // namespace corvalin
