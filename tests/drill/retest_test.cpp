// Main-menu choice 2: the retest of the cards missed in the latest drill.

#include <gtest/gtest.h>

#include <algorithm>

#include "drill/drill_run.h"
#include "drill/score.h"

namespace corvalin {
namespace {

using testing::DrillRun;
using testing::Grading;
using testing::numberedCards;
using testing::Picture;
using testing::showsMainMenu;
using testing::TestCard;
using testing::textAt;

constexpr std::string_view kNothingToRetest = " There are no verses/refs to be retested on ";

std::vector<int> sorted(std::vector<int> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

// The notice stands over the main menu, which stays on the screen behind it.
::testing::AssertionResult noticeOverTheMenu(const DrillRun& run) {
    const Screen* notice = run.firstShownWith(23, 20, kNothingToRetest);
    if (notice == nullptr) return ::testing::AssertionFailure() << "no notice";
    if (textAt(*notice, 6, 28, 25) != "    M A I N   M E N U    " ||
        textAt(*notice, 10, 27, 29) != " 1  BEGIN CORVALINDETH DRILL " ||
        textAt(*notice, 20, 27, 17) != " 6  EXIT PROGRAM ") {
        return ::testing::AssertionFailure() << "the menu is gone behind the notice";
    }
    return ::testing::AssertionSuccess();
}

// An eight-card drill in VERSE to REFERENCE with cards 3 and 7 graded 2.
void drillMissingThreeAndSeven(DrillRun& run) {
    run.startDrill('2');
    for (int card = 1; card <= 8; ++card) run.type(" ");
    run.type(" ");  // the end screen
}

std::optional<char> missThreeAndSeven(int card) { return card == 3 || card == 7 ? '2' : '1'; }

TEST(Retest, AsksEachMissedCardOnceThenHasNothingLeft) {
    DrillRun run(numberedCards(8));
    bool repeated = false;
    run.gradeBy([&](int card) -> std::optional<char> {
        if (!run.terminal.inRetest()) return missThreeAndSeven(card);
        if (!repeated) {
            repeated = true;
            return '3';
        }
        return card == 3 ? '2' : '1';
    });
    drillMissingThreeAndSeven(run);
    run.type("22");   // choice 2, then VERSE to REFERENCE
    run.type("   ");  // two questions and a repeat after the grade 3
    run.type(" 2");   // the end message, then choice 2 again
    run.run();

    EXPECT_EQ(sorted(run.cardsGraded(false)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(sorted(run.cardsGraded(true)), (std::vector<int>{3, 7}));
    std::vector<const Grading*> retest;
    for (const Grading& grading : run.gradings) {
        if (grading.retest) retest.push_back(&grading);
    }
    ASSERT_EQ(retest.size(), 3u);
    EXPECT_EQ(retest[1]->card, retest[0]->card) << "grade 3 shows the same entry again";
    const std::string noScore(60, ' ');
    EXPECT_EQ(textAt(retest[0]->screen, 3, 1, 77), noScore + "VERSES LEFT =  2 ");
    EXPECT_EQ(textAt(retest[1]->screen, 3, 1, 77), noScore + "VERSES LEFT =  2 ");
    EXPECT_EQ(textAt(retest[2]->screen, 3, 1, 77), noScore + " VERSES LEFT = 1 ");

    const Screen* done = run.firstShownWith(
        17, 3, "You have been retested with all missed verses/refs. Press any key for menu ");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(textAt(*done, 3, 1, 77), noScore + "VERSES LEFT =  0 ");
    EXPECT_TRUE(noticeOverTheMenu(run));
    EXPECT_TRUE(showsMainMenu(run.terminal.shown()));

    const DrillSession& session = run.program.drill;
    for (int card = 1; card <= 8; ++card) {
        const CardStatus expected = card == 3   ? CardStatus::MissedOnRetest
                                    : card == 7 ? CardStatus::KnownOnRetest
                                                : CardStatus::Known;
        EXPECT_EQ(session.verseToRefStatus[card], expected) << card;
        EXPECT_EQ(session.refToVerseStatus[card], CardStatus::NotAsked) << card;
    }
    // The drill's score is the retest's neither to show nor to change.
    EXPECT_EQ(run.program.drill.state.askedCount, 8);
    EXPECT_EQ(run.program.drill.state.correctCount, 6);
    EXPECT_EQ(scorePercentOf(run.program.drill.state.correctCount, run.program.drill.state.askedCount), 75);
}

TEST(Retest, InTheOtherDirectionHasNoSelectionsAndScrollsTheScreenByOneRow) {
    DrillRun run(numberedCards(8));
    run.gradeBy(missThreeAndSeven);
    drillMissingThreeAndSeven(run);
    run.type("21");  // choice 2, then REFERENCE to VERSE
    run.run();

    const std::string_view message = "You have no selections to be retested on";
    const Screen* shown = run.firstShownWith(23, 21, message);
    ASSERT_NE(shown, nullptr);
    // Written on row 24, its line end moved the whole direction menu up by one row.
    EXPECT_TRUE(Picture()
                    .put(9, 29, " 1 - REFERENCE to VERSE")
                    .put(11, 29, " 2 - VERSE to REFERENCE")
                    .frame(26, 55, 6, 14)
                    .put(22, 19, " Press selection to continue, or F1 to exit ")
                    .put(23, 21, message)
                    .matches(*shown));
    EXPECT_TRUE(showsMainMenu(run.terminal.shown()));
    EXPECT_EQ(run.program.drill.verseToRefStatus[3], CardStatus::Missed);
    EXPECT_EQ(run.program.drill.verseToRefStatus[7], CardStatus::Missed);
}

struct SameReferenceCase {
    std::string name;
    char firstGrade;
    CardStatus lower;   // card 2
    CardStatus higher;  // card 3
};
std::ostream& operator<<(std::ostream& out, const SameReferenceCase& c) { return out << c.name; }

class SameReference : public ::testing::TestWithParam<SameReferenceCase> {};

TEST_P(SameReference, GradesEveryCardOfThatReferenceOrTheFirstAndStillAsksTheOtherEntry) {
    const SameReferenceCase& c = GetParam();
    TestCard typedAgain = testing::john316();
    typedAgain.lines = {"For God so loved the world,",     "that he gave his only begotten Son,",
                        "that whosoever believeth in him", "should not perish,",
                        "but have everlasting life.",      ""};
    DrillRun run({numberedCards(1)[0], testing::john316(), typedAgain});
    int retestGrades = 0;
    run.gradeBy([&](int card) -> std::optional<char> {
        if (!run.terminal.inRetest()) return card == 1 ? '1' : '2';
        if (retestGrades++ == 0) return c.firstGrade;
        return std::nullopt;  // stop at the second entry
    });
    run.startDrill('1').type("   ").type(" ").type("21").type("  ");
    run.run();

    const auto retested = run.cardsGraded(true);
    ASSERT_EQ(retested.size(), 1u);
    const Screen& second = run.terminal.shown();
    ASSERT_TRUE(testing::showsGradingPrompt(second));
    EXPECT_EQ(run.cardShown(second), 5 - retested[0]) << "the other entry";
    EXPECT_EQ(textAt(second, 3, 61, 17), " VERSES LEFT = 1 ");
    const DrillSession& session = run.program.drill;
    EXPECT_EQ(session.refToVerseStatus[1], CardStatus::Known);
    EXPECT_EQ(session.refToVerseStatus[2], c.lower);
    EXPECT_EQ(session.refToVerseStatus[3], c.higher);
}

INSTANTIATE_TEST_SUITE_P(
    Grades, SameReference,
    ::testing::Values(SameReferenceCase{"Known", '1', CardStatus::KnownOnRetest, CardStatus::KnownOnRetest},
                      SameReferenceCase{"Missed", '2', CardStatus::MissedOnRetest, CardStatus::Missed}),
    [](const auto& info) { return info.param.name; });

TEST(Retest, ListsEveryMissedCardOfAFullPack) {
    DrillRun run(numberedCards(120));
    run.gradeBy([&](int) -> std::optional<char> {
        if (run.terminal.inRetest()) return std::nullopt;  // stop at the first entry
        return '2';
    });
    run.startDrill('1').type(std::string(120, ' ')).type(" ").type("21").type(" ");
    run.run();

    ASSERT_TRUE(testing::showsGradingPrompt(run.terminal.shown()));
    EXPECT_EQ(textAt(run.terminal.shown(), 3, 61, 19), "VERSES LEFT =  120 ");
    EXPECT_EQ(run.program.drill.missedRefToVerse.size(), 120u);
    EXPECT_EQ(run.program.drill.state.missedRefToVerseLeft, 120);
}

TEST(Retest, OfACardFromAPartialLastRecordComesToItsEnd) {
    DrillRun run(numberedCards(2));
    // The last record stops right after the separator of its fifth line; the loader completes it.
    std::filesystem::resize_file(run.folder.path() / testing::kPackName, ScriptureCard::recordLength + 300);
    run.cards[1].lines[4] = run.cards[1].lines[5] = "";
    run.gradeBy([&](int) { return run.terminal.inRetest() ? '1' : '2'; });
    run.startDrill('2').type("   ").type("22").type("   ");
    run.run();

    EXPECT_EQ(sorted(run.cardsGraded(true)), (std::vector<int>{1, 2}));
    EXPECT_NE(run.firstShownWith(17, 3, "You have been retested with all missed verses/refs."), nullptr);
    EXPECT_TRUE(showsMainMenu(run.terminal.shown()));
    EXPECT_EQ(run.program.drill.verseToRefStatus[2], CardStatus::KnownOnRetest);
}

TEST(Retest, RightAfterStartHasNothingToRetestAndKeepsTheMenu) {
    DrillRun run(numberedCards(3));
    run.type(" 2");
    run.run();

    EXPECT_TRUE(noticeOverTheMenu(run));
    EXPECT_EQ(run.firstShownWith(10, 29, " 1 - REFERENCE to VERSE"), nullptr) << "no direction menu";
    EXPECT_TRUE(showsMainMenu(run.terminal.shown()));
}

}  // namespace
}  // namespace corvalin
