#include <chrono>
#include <fstream>
#include <set>

#include "program_fixture.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using std::chrono::milliseconds;

struct Card {
    std::string reference;
    std::vector<std::string> lines;
};

const Card kJohn316{"John 3:16",
                    {"For God so loved the world, that he gave his only begotten Son, that",
                     "whosoever believeth in him should not perish, but have everlasting", "life."}};
const Card kRomans623{
    "Romans 6:23",
    {"For the wages of sin is death; but the gift of God is eternal life", "through Jesus Christ our Lord."}};
const Card kPsalm231{"Psalm 23:1", {"The LORD is my shepherd; I shall not want."}};

// A pack as the program reads it: per card the 15-character reference and six line fields of
// 71 characters, each starting with "\".
void writePack(const std::filesystem::path& file, const std::vector<Card>& cards) {
    std::ofstream out(file, std::ios::binary);
    for (const Card& card : cards) {
        out << padded(card.reference, 15);
        for (std::size_t line = 0; line < 6; ++line) {
            out << '\\' << padded(line < card.lines.size() ? card.lines[line] : "", 70);
        }
    }
}

class Drill : public ProgramTest {
protected:
    // Main-menu choice 1, the pack's name, and the direction menu.
    testing::AssertionResult reachDirectionMenu(std::string_view pack) {
        if (auto menu = reachMainMenu(); !menu) return menu;
        session().type("1");
        if (auto prompt = shows(22, 25, "Memory Pack Name? "); !prompt) return prompt;
        session().type(pack);
        session().press(Key::Enter);
        if (auto choice = shows(10, 29, " 1 - REFERENCE to VERSE"); !choice) return choice;
        return shows(23, 19, kMenuPrompt);
    }

    // Waits until a question stands complete and the program waits for its key.
    testing::AssertionResult showsQuestion() {
        if (auto say = shows(21, 21, kSayPrompt); !say) return say;
        if (!session().waitForQuiet(milliseconds(50))) {
            return testing::AssertionFailure() << "the question does not settle" << screenForMessage();
        }
        return shows(23, 20, kTitlePrompt);
    }
};

class OneCardDrill : public Drill, public testing::WithParamInterface<std::string> {};

TEST_P(OneCardDrill, AsksTheReferenceRevealsTheVerseAndEndsAtTheMainMenu) {
    writePack(workingDirectory_ / "ONE.PAK", {kJohn316});
    start(GetParam());
    ASSERT_TRUE(reachDirectionMenu("ONE.PAK"));

    session().type("1");

    ASSERT_TRUE(showsQuestion());
    EXPECT_TRUE(shows(7, 36, "John 3:16      "));
    EXPECT_TRUE(shows(2, 38, "ONE.PAK"));
    EXPECT_TRUE(shows(5, 3, "╔"));
    EXPECT_TRUE(shows(15, 78, "╝"));
    for (int row = 8; row <= 13; ++row) {
        EXPECT_EQ(session().text(row, 4, 74), std::string(74, ' ')) << "row " << row << screenForMessage();
    }
    EXPECT_TRUE(isBrightYellowOnBlack(session().style(7, 36), GetParam()));

    session().type(" ");

    ASSERT_TRUE(shows(23, 31, kGradePrompt));
    EXPECT_TRUE(shows(8, 6, kJohn316.lines[0]));
    EXPECT_TRUE(shows(10, 6, "life."));
    EXPECT_TRUE(shows(20, 17, " 1 - You knew the verse......(go to next verse) "));
    EXPECT_TRUE(shows(19, 16, "╔"));
    EXPECT_TRUE(shows(3, 61, " VERSES LEFT = 1 "));

    session().type("1");

    ASSERT_TRUE(shows(17, 18, kQuizzed));
    EXPECT_TRUE(shows(23, 20, "      Press any key to return to Menu     "));
    EXPECT_TRUE(shows(3, 61, "VERSES LEFT =  0 "));
    EXPECT_TRUE(shows(3, 1, " # ASKED = 1      # CORRECT = 1    CURRENT SCORE = 100%"));

    press(Keystroke{"Down", Key::Down});

    EXPECT_TRUE(showsMainMenu());
}

INSTANTIATE_TEST_SUITE_P(Terms, OneCardDrill, allTerms(),
                         [](const auto& info) { return testNameOf(info.param); });

TEST_F(Drill, ThreeCardPackRetestsTheMissedCardThenHasNothingLeft) {
    writePack(workingDirectory_ / "THREE.PAK", {kRomans623, kJohn316, kPsalm231});
    start("xterm-256color");
    ASSERT_TRUE(reachDirectionMenu("THREE.PAK"));

    session().type("1");

    std::set<std::string> asked;
    for (int card = 1; card <= 3; ++card) {
        ASSERT_TRUE(showsQuestion()) << "card " << card;
        const std::string reference = session().text(7, 36, 15);
        asked.insert(reference);
        session().type(" ");
        ASSERT_TRUE(shows(23, 31, kGradePrompt));
        session().type(reference == padded(kJohn316.reference, 15) ? "2" : "1");
    }
    EXPECT_EQ(asked.size(), 3u) << "every card once";
    ASSERT_TRUE(shows(17, 18, kQuizzed));
    EXPECT_TRUE(shows(3, 35, " CURRENT SCORE =  67 % "));
    session().type("x");
    ASSERT_TRUE(showsMainMenu());

    session().type("2");
    ASSERT_TRUE(shows(10, 29, " 1 - REFERENCE to VERSE"));
    session().type("1");

    ASSERT_TRUE(showsQuestion());
    EXPECT_TRUE(shows(7, 36, "John 3:16      "));
    session().type(" ");
    ASSERT_TRUE(shows(23, 31, kGradePrompt));
    EXPECT_TRUE(shows(8, 6, kJohn316.lines[0]));
    EXPECT_TRUE(shows(3, 1, std::string(60, ' ') + " VERSES LEFT = 1 ")) << "no score in a retest";
    session().type("1");

    ASSERT_TRUE(shows(17, 3, "You have been retested with all missed verses/refs. Press any key for menu "));
    EXPECT_TRUE(shows(3, 61, "VERSES LEFT =  0 "));
    session().type("x");
    ASSERT_TRUE(showsMainMenu());

    session().type("2");

    EXPECT_TRUE(shows(23, 20, " There are no verses/refs to be retested on "));
    EXPECT_TRUE(shows(10, 27, " 1  BEGIN CORVALINDETH DRILL "));
    EXPECT_TRUE(showsMainMenu());
}

}  // namespace
}  // namespace corvalin
