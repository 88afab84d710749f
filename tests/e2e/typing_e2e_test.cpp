// The typed drill as a user meets it: `corvalin drill PACK --type`, each key showing the next
// word of the verse in its place and colour, then the rating proposed, in words.

#include "program_fixture.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using std::chrono::milliseconds;

// Quotes, a dash standing alone, a word that begins with a digit and one in brackets.
const std::array<std::string, 6> kVerse = {
    "\"Thy word is a lamp - 12 feet,", "and (a) light.\"", "", "", "", ""};
constexpr std::string_view kRightKeys = "twial1faal";

// The terminal's colour numbers (xterm-256color) for the program's colours.
constexpr int kYellow = 11;
constexpr int kLightRed = 9;
constexpr int kLightCyan = 14;
constexpr int kRed = 1;

class TypedDrill : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        writeFile(workingDirectory_ / "ONE.PAK", cardRecord("Ps 119:105", kVerse));
        writeFile(workingDirectory_ / "JOHN.PAK", cardRecord("John 3:16", {"For God so loved the world"}));
    }

    testing::AssertionResult startTyping(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "drill");
        arguments.push_back("--type");
        start(Start{.arguments = std::move(arguments)});
        if (auto say = shows(21, 21, kSayPrompt); !say) return say;
        if (!session().waitForQuiet(milliseconds(50))) return testing::AssertionFailure() << "no quiet";
        return testing::AssertionSuccess();
    }

    // The colour a word of the verse frame stands in: line 1 to 6, from column `column` of its text.
    testing::AssertionResult wordIn(int line, int column, std::string_view word, int colour) {
        if (auto text = shows(7 + line, 5 + column, word); !text) return text;
        for (int k = 0; k < static_cast<int>(word.size()); ++k) {
            const CellStyle style = session().style(7 + line, 5 + column + k);
            if (!style.foreground.isIndexed(colour)) {
                return testing::AssertionFailure() << word << " in " << style.describe() << ", not colour "
                                                   << colour << screenForMessage();
            }
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult verdict(std::string_view text) {
        return shows(17, 1 + static_cast<int>((80 - text.size()) / 2), text);
    }
};

TEST_F(TypedDrill, AVerseTypedRightShowsEveryWordInTheDrillsColourAndProposesGood) {
    ASSERT_TRUE(startTyping({"ONE.PAK"}));
    EXPECT_EQ(session().text(8, 6, 30), std::string(30, ' ')) << "the verse shows before it is typed";
    session().type(std::string(kRightKeys.substr(0, 3)));
    EXPECT_TRUE(wordIn(1, 1, "\"Thy", kYellow));
    EXPECT_TRUE(wordIn(1, 11, "is", kYellow));
    EXPECT_EQ(session().text(8, 21, 4), "    ") << "a word shows before its key" << screenForMessage();
    session().type(std::string(kRightKeys.substr(3)));
    EXPECT_TRUE(wordIn(1, 16, "lamp", kYellow));
    EXPECT_TRUE(wordIn(1, 21, "-", kYellow));  // shown with the word before it
    EXPECT_TRUE(wordIn(1, 23, "12", kYellow));
    EXPECT_TRUE(wordIn(2, 5, "(a)", kYellow));
    EXPECT_TRUE(wordIn(2, 9, "light.\"", kYellow));
    ASSERT_TRUE(verdict("10 of 10 words:  Good: no slip, Enter takes it"));
    EXPECT_TRUE(shows(23, 31, kGradePrompt));
    session().press(Key::Enter);
    EXPECT_TRUE(shows(17, 18, kQuizzed));
    EXPECT_TRUE(shows(3, 18, " # CORRECT = 1"));
}

TEST_F(TypedDrill, ACardWithoutAVerseToTypeIsLeftOutWithANote) {
    writeFile(workingDirectory_ / "BLANK.PAK", cardRecord("Selah", {"", " - ", "", "", "", ""}) +
                                                   cardRecord("John 3:16", {"For God so loved the world"}));
    ASSERT_TRUE(startTyping({"BLANK.PAK"}));
    constexpr std::string_view kNote = "A card without a verse to type was left out.";
    const bool toldAtOnce = session().text(24, 1, static_cast<int>(kNote.size())) == kNote;
    EXPECT_TRUE(shows(7, 36, "John 3:16")) << "the only card to ask";
    session().type("fgsltw");
    ASSERT_TRUE(verdict("6 of 6 words:  Good: no slip, Enter takes it"));
    session().press(Key::Enter);
    EXPECT_TRUE(shows(17, 18, kQuizzed));
    EXPECT_TRUE(shows(3, 1, " # ASKED = 1"));
    // Told on the question after it, or on the end screen when it was the last card drawn.
    EXPECT_TRUE(toldAtOnce || shows(24, 1, kNote));
}

// A slip or two is a verse remembered with effort: Hard, which Enter takes, and which the drill
// counts as known.
TEST_F(TypedDrill, AWrongLetterShowsThatWordInLightRedAndProposesHard) {
    ASSERT_TRUE(startTyping({"ONE.PAK"}));
    session().type("tx" + std::string(kRightKeys.substr(2)));
    EXPECT_TRUE(wordIn(1, 1, "\"Thy", kYellow));
    EXPECT_TRUE(wordIn(1, 6, "word", kLightRed));
    ASSERT_TRUE(verdict("9 of 10 words:  Hard: 1 slip, Enter takes it"));
    session().press(Key::Enter);
    EXPECT_TRUE(shows(17, 18, kQuizzed));
    EXPECT_TRUE(shows(3, 18, " # CORRECT = 1"));
}

TEST_F(TypedDrill, AHintShowsAWordInItsOwnColourAndEscGivesUpTheRestInRed) {
    ASSERT_TRUE(startTyping({"ONE.PAK"}));
    session().type("t?");
    EXPECT_TRUE(wordIn(1, 6, "word", kLightCyan));
    session().press(Key::Escape);
    EXPECT_TRUE(wordIn(1, 11, "is", kRed));
    EXPECT_TRUE(wordIn(2, 9, "light.\"", kRed));
    ASSERT_TRUE(verdict("1 of 10 words:  Again: 9 slips, Enter takes it"));
    session().type("1");  // the user's own grade over the proposal
    EXPECT_TRUE(shows(3, 18, " # CORRECT = 1"));
}

// Verse to reference: the reference typed on one line names the card's verses or not.
struct ReferenceCase {
    std::string typed;
    bool right;
};

class TypedReference : public TypedDrill, public testing::WithParamInterface<ReferenceCase> {};

TEST_P(TypedReference, IsRightWhenItNamesTheSameVerses) {
    ASSERT_TRUE(startTyping({"JOHN.PAK", "--verse-first"}));
    EXPECT_TRUE(shows(16, 20, "Reference: "));
    session().type(GetParam().typed);
    session().press(Key::Enter);
    EXPECT_TRUE(shows(7, 36, "John 3:16"));
    EXPECT_TRUE(verdict(GetParam().right ? "Good: the same verses, Enter takes it"
                                         : "Again: not the same verses, Enter takes it"));
    EXPECT_TRUE(session().style(16, 31).foreground.isIndexed(GetParam().right ? kYellow : kLightRed));
}

INSTANTIATE_TEST_SUITE_P(Spellings, TypedReference,
                         testing::Values(ReferenceCase{"Jn 3 16", true}, ReferenceCase{"john3:16", true},
                                         ReferenceCase{"Joh 3:16", true}, ReferenceCase{"John 3:17", false},
                                         ReferenceCase{"Jn 3", false}),
                         [](const auto& info) { return testNameOf(info.param.typed); });

}  // namespace
}  // namespace corvalin
