#include "drill/verse_words.h"

#include <gtest/gtest.h>

#include "support/pack_records.h"

namespace corvalin {
namespace {

std::vector<VerseWord> wordsOf(const std::array<std::string, 6>& lines) {
    return verseWords(ScriptureCard::fromRecord(cardRecord("Ref", lines)).lineFields);
}

struct Expected {
    std::size_t line;
    std::size_t column;
    std::string text;
    char key;
};

TEST(VerseWords, ArePartedByBlanksAndTypedByTheirFirstLetterOrDigit) {
    const std::vector<VerseWord> words =
        wordsOf({"  \"In the  beginning\" - 1:1,", "", "(God) \x82tait 7th."});
    const std::vector<Expected> expected = {
        {0, 2, "\"In", 'i'},  {0, 6, "the", 't'},   {0, 11, "beginning\"", 'b'}, {0, 22, "-", 0},
        {0, 24, "1:1,", '1'}, {2, 0, "(God)", 'g'}, {2, 6, "\x82tait", '\x82'},  {2, 12, "7th.", '7'},
    };
    ASSERT_EQ(words.size(), expected.size());
    for (std::size_t k = 0; k < words.size(); ++k) {
        EXPECT_EQ(words[k].line, expected[k].line) << k;
        EXPECT_EQ(words[k].column, expected[k].column) << k;
        EXPECT_EQ(words[k].text, expected[k].text) << k;
        EXPECT_EQ(words[k].key, static_cast<std::uint8_t>(expected[k].key)) << k;
    }
}

TEST(VerseWords, AWordAsLongAsTheLineAndAnEmptyVerse) {
    const std::vector<VerseWord> full = wordsOf({std::string(70, 'W'), "", "", "", "", ""});
    ASSERT_EQ(full.size(), 1U);
    EXPECT_EQ(full[0].text.size(), 70U);
    EXPECT_TRUE(wordsOf({"", "", "", "", "", ""}).empty());
}

TEST(VerseWords, TheKeyIsEitherCaseOfTheLetterAndNothingElse) {
    const VerseWord word{0, 0, "\"Grace", 'g'};
    EXPECT_TRUE(typesWord(word, Key::character('g')));
    EXPECT_TRUE(typesWord(word, Key::character('G')));
    EXPECT_FALSE(typesWord(word, Key::character('"')));
    EXPECT_FALSE(typesWord(word, Key::character('h')));
    EXPECT_FALSE(typesWord(word, keys::f1));
    EXPECT_FALSE(typesWord(VerseWord{0, 0, "-", 0}, Key::character('-')));
}

// Code page 437: "\x90xodo" is Éxodo, "\xA5u" Ñu; é is 0x82, ñ 0xA4, e without accent 'e'.
TEST(VerseWords, AnAccentedLetterIsTypedInEitherCaseButNotWithoutItsAccent) {
    const std::vector<VerseWord> words = wordsOf({"\x90xodo \x82l \xA5u \xA4u", "", "", "", "", ""});
    ASSERT_EQ(words.size(), 4u);
    for (const VerseWord& word : words) {
        EXPECT_EQ(typesWord(word, Key::character(0x82)), word.key == 0x82) << word.text;
        EXPECT_EQ(typesWord(word, Key::character(0x90)), word.key == 0x82) << word.text;
        EXPECT_EQ(typesWord(word, Key::character(0xA5)), word.key == 0xA4) << word.text;
        EXPECT_FALSE(typesWord(word, Key::character('e'))) << word.text;
    }
}

}  // namespace
}  // namespace corvalin
