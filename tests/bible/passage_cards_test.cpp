#include "bible/passage_cards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_texts.h"

namespace corvalin {
namespace {

using testing::shownLines;
using testing::shownReferences;
using Strings = std::vector<std::string>;

// Text that wraps into exactly `lines` full lines: seven nine-letter words make a line of 69
// characters, and an eighth would not fit.
std::string linesOfText(int lines) {
    std::string text;
    for (int word = 0; word < 7 * lines; ++word) {
        text += (text.empty() ? "" : " ") + std::string(9, static_cast<char>('a' + word % 26));
    }
    return text;
}

BibleVerse verse(const std::string& book, int chapter, int number, std::string text) {
    return {book, chapter, number, std::move(text)};
}

struct SplitCase {
    const char* what;
    std::vector<BiblePassage> passages;
    Strings references;
};

class CardSplitting : public ::testing::TestWithParam<SplitCase> {};

// As few cards as the verses need, as evenly filled as can be.
TEST_P(CardSplitting, EachCardHoldsConsecutiveVersesAndTheCardsAreFewAndEven) {
    const Result<PassageCards> made = cardsFromPassages(GetParam().passages);
    ASSERT_TRUE(made) << made.failure().what();
    EXPECT_EQ(shownReferences(made->cards), GetParam().references) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    MadeUpVerses, CardSplitting,
    ::testing::Values(
        SplitCase{"one verse", {{verse("John", 3, 16, linesOfText(2))}}, {"John 3:16"}},
        SplitCase{"a run that fits one card",
                  {{verse("1Cor", 13, 4, linesOfText(2)), verse("1Cor", 13, 5, linesOfText(2)),
                    verse("1Cor", 13, 6, linesOfText(1)), verse("1Cor", 13, 7, linesOfText(1))}},
                  {"1 Cor 13:4-7"}},
        SplitCase{"a run of three cards",
                  {{verse("Ps", 23, 1, linesOfText(3)), verse("Ps", 23, 2, linesOfText(3)),
                    verse("Ps", 23, 3, linesOfText(4)), verse("Ps", 23, 4, linesOfText(2)),
                    verse("Ps", 23, 5, linesOfText(1))}},
                  {"Ps 23:1-2", "Ps 23:3", "Ps 23:4-5"}},
        SplitCase{"a run shared out evenly",
                  {{verse("Ps", 23, 1, linesOfText(3)), verse("Ps", 23, 2, linesOfText(3)),
                    verse("Ps", 23, 3, linesOfText(1))}},
                  {"Ps 23:1", "Ps 23:2-3"}},
        SplitCase{"a new chapter starts a card",
                  {{verse("John", 3, 36, linesOfText(1)), verse("John", 4, 1, linesOfText(1))}},
                  {"John 3:36", "John 4:1"}},
        SplitCase{"each piece of a reference has its own cards",
                  {{verse("Rom", 3, 23, linesOfText(1))}, {verse("Rom", 3, 24, linesOfText(1))}},
                  {"Rom 3:23", "Rom 3:24"}},
        SplitCase{"a verse without text is left out and ends the run",
                  {{verse("Luke", 17, 35, linesOfText(1)), verse("Luke", 17, 36, " \n "),
                    verse("Luke", 17, 37, linesOfText(1))}},
                  {"Luke 17:35", "Luke 17:37"}},
        SplitCase{"a run whose reference would pass 15 characters",
                  {{verse("1Thess", 150, 100, linesOfText(1)), verse("1Thess", 150, 101, linesOfText(1))}},
                  {"1 Thess 150:100", "1 Thess 150:101"}},
        SplitCase{"nothing but verses without text", {{verse("Luke", 17, 36, "")}}, {}},
        SplitCase{"a verse too long for a card takes two, and the rest goes on as usual",
                  {{verse("Esth", 8, 8, linesOfText(1)), verse("Esth", 8, 9, linesOfText(7)),
                    verse("Esth", 8, 10, linesOfText(1)), verse("Esth", 8, 11, linesOfText(1))}},
                  {"Esth 8:8", "Esth 8:9a", "Esth 8:9b", "Esth 8:10-11"}},
        SplitCase{"a verse of thirteen lines takes three",
                  {{verse("Esth", 8, 9, linesOfText(13))}},
                  {"Esth 8:9a", "Esth 8:9b", "Esth 8:9c"}},
        SplitCase{"a part's reference in the Bible's language, when it fits",
                  {{BibleVerse{"Esth", 8, 9, linesOfText(7), "Ester"}}},
                  {"Ester 8:9a", "Ester 8:9b"}},
        SplitCase{"a book of the Bible's language that would pass 15 characters",
                  {{BibleVerse{"1Thess", 150, 100, linesOfText(1), "1 Tesalonicenses"}}},
                  {"1 Thess 150:100"}}));

TEST(CardSplitting, SharesTheLinesOfALongVerseEvenlyAtWords) {
    const Result<PassageCards> made =
        cardsFromPassages(std::vector<BiblePassage>{{verse("Esth", 8, 9, linesOfText(7))}});
    ASSERT_TRUE(made) << made.failure().what();
    ASSERT_EQ(made->cards.size(), 2u);
    const Strings first = shownLines(made->cards[0]);
    const Strings second = shownLines(made->cards[1]);
    EXPECT_EQ(first, (Strings{linesOfText(7).substr(0, 69), linesOfText(7).substr(70, 69),
                              linesOfText(7).substr(140, 69), linesOfText(7).substr(210, 69), "", ""}));
    EXPECT_EQ(second[2], linesOfText(7).substr(6 * 70, 69));
    EXPECT_EQ(second[3], "");
}

TEST(CardSplitting, TellsWhichVersesHadNoTextAndHowManyLettersWereWrittenPlain) {
    const Result<PassageCards> made = cardsFromPassages(
        std::vector<BiblePassage>{{verse("Acts", 8, 36, "\u00D3scar y \u00D3scar"), verse("Acts", 8, 37, ""),
                                   verse("Acts", 8, 38, "Amen")}});
    ASSERT_TRUE(made) << made.failure().what();
    EXPECT_EQ(shownReferences(made->cards), (Strings{"Acts 8:36", "Acts 8:38"}));
    EXPECT_EQ(shownLines(made->cards[0])[0], "Oscar y Oscar");
    EXPECT_EQ(made->versesWithoutText, Strings{"Acts 8:37"});
    EXPECT_EQ(made->plainLetters, 2u);
}

TEST(CardSplitting, StopsPastTheCardsOfAPack) {
    BiblePassage verses;
    for (int number = 1; number <= 121; ++number) verses.push_back(verse("Ps", 119, number, linesOfText(6)));
    const Result<PassageCards> made = cardsFromPassages(std::vector<BiblePassage>{verses});
    ASSERT_FALSE(made);
    EXPECT_EQ(made.failure().kind(), FailureKind::PackFull);
    verses.pop_back();
    EXPECT_TRUE(cardsFromPassages(std::vector<BiblePassage>{verses}));
}

TEST(CardText, IsThePlainTextOfTheVersesWrappedAtBlanks) {
    const std::vector<BiblePassage> passages = {
        {verse("Ps", 23, 1, "\u00B6 The LORD is my \u201Cshepherd\u201D;\nI shall\u00A0not  want."),
         verse("Ps", 23, 2,
               "He maketh me\u2014to lie down in green pastures: he leadeth me beside the still waters. ")}};
    const Result<PassageCards> made = cardsFromPassages(passages);
    ASSERT_TRUE(made) << made.failure().what();
    ASSERT_EQ(made->cards.size(), 1u);
    EXPECT_EQ(shownLines(made->cards[0]),
              (Strings{"The LORD is my \"shepherd\"; I shall not want. He maketh me--to lie down",
                       "in green pastures: he leadeth me beside the still waters.", "", "", "", ""}));
}

struct ProblemCase {
    const char* what;
    BibleVerse verse;
    std::string problem;
};

class CardProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(CardProblems, NameTheVerse) {
    const Result<PassageCards> made =
        cardsFromPassages(std::vector<BiblePassage>{{verse("Ps", 23, 1, "short"), GetParam().verse}});
    ASSERT_FALSE(made) << GetParam().what;
    EXPECT_EQ(made.failure().what(), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    MadeUpVerses, CardProblems,
    ::testing::Values(ProblemCase{"a word longer than a line", verse("Ps", 23, 2, std::string(71, 'a')),
                                  "Ps 23:2 has a word too long for a line of 70 characters"},
                      ProblemCase{"a character code page 437 lacks", verse("Gen", 1, 1, "God \u05D0"),
                                  "Gen 1:1: character '\u05D0' (U+05D0) has no form in code page 437"},
                      ProblemCase{"text that is not UTF-8", verse("Gen", 1, 2, "\xFF"),
                                  "Gen 1:2: the text is not valid UTF-8"},
                      ProblemCase{"the line separator", verse("Exod", 6, 3, "my name \\ JEHOVAH"),
                                  "Exod 6:3: \"\\\" cannot be in a pack: it separates the lines of a card"}));

}  // namespace
}  // namespace corvalin
