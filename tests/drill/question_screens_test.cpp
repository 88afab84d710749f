// The drill's screens as a person sees them, cell for cell, on the scripted terminal.

#include <gtest/gtest.h>

#include "drill/drill_run.h"

namespace corvalin {
namespace {

using testing::DrillRun;
using testing::john316;
using testing::lineText;
using testing::numberedCards;
using testing::Picture;
using testing::referenceField;
using testing::sameCells;
using testing::showsMainMenu;
using testing::TestCard;
using testing::textAt;

constexpr std::string_view kSayPrompt = " SAY VERSE AND REFERENCE OUTLOUD, THEN ";
constexpr std::string_view kAnyKeyPrompt = " Press any key to continue, or F1 to exit ";

Picture& putReference(Picture& picture, const TestCard& card) {
    return picture.put(7, 36, referenceField(card));
}

Picture& putLines(Picture& picture, const TestCard& card) {
    for (std::size_t line = 0; line < ScriptureCard::lineCount; ++line) {
        picture.put(8 + static_cast<int>(line), 6, lineText(card, line));
    }
    return picture;
}

// The question of the first card of a drill: row 3 still blank.
Picture question(const TestCard& card, char direction) {
    Picture picture;
    picture.put(2, 38, testing::kPackName)
        .frame(3, 78, 5, 15)
        .put(21, 21, kSayPrompt)
        .put(23, 20, kAnyKeyPrompt);
    return direction == '1' ? putReference(picture, card) : putLines(picture, card);
}

// The same card answered: both sides, the grading menu and the counter.
Picture reveal(const TestCard& card, char direction, std::string_view counter) {
    Picture picture = question(card, direction);
    putLines(putReference(picture, card), card);
    picture.frame(16, 65, 19, 23)
        .put(20, 17, " 1 - You knew the verse......(go to next verse) ")
        .put(21, 17, " 2 - Needs more study........(go to next verse) ")
        .put(22, 17, " 3 - INSTANT review of verse....(repeats verse) ")
        .put(23, 31, " Select 1, 2, or 3 ")
        .put(3, 61, counter);
    return picture;
}

struct OneCardCase {
    std::string name;
    char direction;
    char grade;
    std::string scoreRow;  // row 3, columns 1 to 77, at the end screen
    CardStatus refToVerse;
    CardStatus verseToRef;
};
std::ostream& operator<<(std::ostream& out, const OneCardCase& c) { return out << c.name; }

class OneCardPack : public ::testing::TestWithParam<OneCardCase> {};

TEST_P(OneCardPack, AsksTheCardOnceCountsDownAndEndsAtTheMainMenu) {
    const OneCardCase& c = GetParam();
    const TestCard card = john316();
    DrillRun run({card});
    run.startDrill(c.direction).type(std::string{' ', c.grade, 'x'});
    run.run();

    EXPECT_TRUE(question(card, c.direction).matches(run.atDrillKey(0)));
    EXPECT_TRUE(reveal(card, c.direction, " VERSES LEFT = 1 ").matches(run.atDrillKey(1)));
    // The last card stays behind the end texts, the prompt of the grade in place of the menu's.
    Picture end = reveal(card, c.direction, "");
    end.put(3, 1, c.scoreRow)
        .put(23, 20, "      Press any key to return to Menu     ")
        .put(17, 18, "  You have been quizzed with all verses/refs  ");
    EXPECT_TRUE(end.matches(run.atDrillKey(2)));
    EXPECT_TRUE(showsMainMenu(run.terminal.shown()));

    EXPECT_EQ(run.program.drill.refToVerseStatus[1], c.refToVerse);
    EXPECT_EQ(run.program.drill.verseToRefStatus[1], c.verseToRef);
    EXPECT_EQ(run.program.drill.state.askedCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, OneCardPack,
    ::testing::Values(
        OneCardCase{"ReferenceToVerseKnown", '1', '1',
                    " # ASKED = 1      # CORRECT = 1    CURRENT SCORE = 100%     VERSES LEFT =  0 ",
                    CardStatus::Known, CardStatus::NotAsked},
        OneCardCase{"VerseToReferenceMissed", '2', '2',
                    " # ASKED = 1      # CORRECT = 0    CURRENT SCORE =  0 %     VERSES LEFT =  0 ",
                    CardStatus::NotAsked, CardStatus::Missed}),
    [](const auto& info) { return info.param.name; });

// One script run twice, the second time with refused keys, and a key typed ahead, before the
// key that the wait accepts. The refused keys must change nothing.
class RefusedKeys : public ::testing::Test {
protected:
    void runBoth(const std::function<void(DrillRun&)>& upToTheWait, const std::vector<Key>& refused,
                 Key accepted) {
        upToTheWait(plain);
        plain.press(accepted);
        upToTheWait(withKeys);
        waitKey_ = withKeys.terminal.keysLeft();
        withKeys.terminal.typeAhead(Key::character('1'));
        for (Key key : refused) withKeys.press(key);
        withKeys.press(accepted);
        refusedCount_ = refused.size();
        plain.run();
        withKeys.run();
    }

    // The screen at the wait, in the run without refused keys.
    const Screen& waiting() const { return plain.terminal.screensAtKeys().at(waitKey_); }

    void expectNothingChanged() const {
        const auto& screens = withKeys.terminal.screensAtKeys();
        ASSERT_EQ(screens.size(), plain.terminal.screensAtKeys().size() + refusedCount_);
        for (std::size_t k = waitKey_; k <= waitKey_ + refusedCount_; ++k) {
            EXPECT_TRUE(sameCells(screens[k], waiting())) << "at refused key " << k - waitKey_;
        }
        EXPECT_TRUE(sameCells(withKeys.terminal.shown(), plain.terminal.shown()));
        EXPECT_EQ(withKeys.terminal.sounds(), plain.terminal.sounds());
    }

    DrillRun plain{numberedCards(2)};
    DrillRun withKeys{numberedCards(2)};

private:
    std::size_t waitKey_ = 0;
    std::size_t refusedCount_ = 0;
};

TEST_F(RefusedKeys, AtTheDirectionMenuChangeNothingAndKeysTypedWhileLoadingAreDropped) {
    runBoth([](DrillRun& run) { run.type(" 1").type(testing::kPackName).press(keys::enter); },
            {Key::character('3'), Key::character('a'), Key::character(' '), Key::character('0'), keys::enter,
             keys::escape, keys::up, keys::down, keys::left, keys::right, keys::pageUp},
            Key::character('2'));

    expectNothingChanged();
    Picture menu;
    menu.put(10, 29, " 1 - REFERENCE to VERSE")
        .put(12, 29, " 2 - VERSE to REFERENCE")
        .frame(26, 55, 7, 15)
        .put(23, 19, " Press selection to continue, or F1 to exit ");
    EXPECT_TRUE(menu.matches(waiting()));
    // The "1" typed ahead did not choose: the question shows the verse.
    EXPECT_EQ(withKeys.program.drill.state.direction, DrillDirection::VerseToReference);
}

// (Escape is no refused key there: it ends the drill early.)
TEST_F(RefusedKeys, AtTheGradingPromptChangeNothingAndKeysTypedDuringTheRevealAreDropped) {
    runBoth([](DrillRun& run) { run.startDrill('1').type(" "); },
            {Key::character('0'), Key::character('4'), Key::character('9'), Key::character('a'),
             Key::character(' '), keys::enter, keys::up, keys::down, keys::left, keys::right, keys::pageDown},
            Key::character('2'));

    expectNothingChanged();
    EXPECT_TRUE(testing::showsGradingPrompt(waiting()));
    const int first = withKeys.cardShown(waiting());
    ASSERT_NE(first, 0);
    // Graded 2 as typed at the prompt, not 1 as typed ahead.
    EXPECT_EQ(withKeys.program.drill.refToVerseStatus[first], CardStatus::Missed);
    EXPECT_EQ(withKeys.program.drill.state.askedCount, 1);
    EXPECT_EQ(withKeys.program.drill.state.correctCount, 0);
}

TEST(GradeThree, AsksTheSameCardAgainAndCountsNothing) {
    DrillRun run(numberedCards(2));
    run.startDrill('2').type(" 3 3 3 1 2 ");
    run.run();

    // Keys: question, grade, ..., so the questions are even and the grading screens odd.
    const int card = run.cardShown(run.atDrillKey(1));
    ASSERT_NE(card, 0);
    for (std::size_t key : {3, 5, 7}) {
        EXPECT_TRUE(sameCells(run.atDrillKey(key), run.atDrillKey(1))) << "grading screen at key " << key;
    }
    for (std::size_t key : {4, 6}) {
        EXPECT_TRUE(sameCells(run.atDrillKey(key), run.atDrillKey(2))) << "question at key " << key;
    }
    EXPECT_EQ(textAt(run.atDrillKey(2), 3, 1, 77), std::string(60, ' ') + "VERSES LEFT =  2 ");
    EXPECT_EQ(run.cardShown(run.atDrillKey(9)), 3 - card);

    EXPECT_EQ(run.program.drill.verseToRefStatus[card], CardStatus::Known);
    EXPECT_EQ(run.program.drill.verseToRefStatus[3 - card], CardStatus::Missed);
    EXPECT_EQ(run.program.drill.state.askedCount, 2);
    EXPECT_EQ(run.program.drill.state.correctCount, 1);
    EXPECT_TRUE(showsMainMenu(run.terminal.shown()));
}

TEST(DrillAgain, StartsFromFreshStatusesAndCounters) {
    DrillRun run(numberedCards(3));
    run.startDrill('1').type(" 2 2 2 ").type("1").type(testing::kPackName).press(keys::enter).type("2 ");
    run.run();

    ASSERT_TRUE(testing::showsGradingPrompt(run.terminal.shown()));
    EXPECT_EQ(textAt(run.terminal.shown(), 3, 1, 77), std::string(60, ' ') + "VERSES LEFT =  3 ");
    for (int card = 1; card <= 3; ++card) {
        EXPECT_EQ(run.program.drill.refToVerseStatus[card], CardStatus::NotAsked) << card;
        EXPECT_EQ(run.program.drill.verseToRefStatus[card], CardStatus::NotAsked) << card;
    }
    EXPECT_EQ(run.program.drill.state.askedCount, 0);
    EXPECT_EQ(run.program.drill.state.refToVerseLeft, 3);
}

struct ExitCase {
    std::string name;
    std::function<void(DrillRun&)> upToTheWait;
};
std::ostream& operator<<(std::ostream& out, const ExitCase& c) { return out << c.name; }

class ExitKey : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitKey, EndsTheProgramWithTheFarewell) {
    DrillRun run(numberedCards(1));
    GetParam().upToTheWait(run);
    run.press(keys::f1);
    run.run();

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(textAt(run.console.screen(), 9, 22, 35), "May the Lord of peace Himself give ");
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ExitKey,
    ::testing::Values(ExitCase{"DirectionMenu",
                               [](DrillRun& run) {
                                   run.type(" 1").type(testing::kPackName).press(keys::enter);
                               }},
                      ExitCase{"Question", [](DrillRun& run) { run.startDrill('1'); }},
                      ExitCase{"GradingPrompt", [](DrillRun& run) { run.startDrill('1').type(" "); }},
                      ExitCase{"EndScreen", [](DrillRun& run) { run.startDrill('1').type(" 1"); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvalin
