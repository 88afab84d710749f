#include "commands/pack_text.h"

#include <gtest/gtest.h>

#include "console/line_wrapping.h"
#include "packs/pack_characters.h"

namespace corvalin {
namespace {

using Lines = std::vector<std::string>;

ScriptureCard card(std::string_view reference, Lines lines) {
    lines.resize(ScriptureCard::lineCount);
    return ScriptureCard::fromTexts(reference, std::span<const std::string, ScriptureCard::lineCount>(lines));
}

std::string records(const std::vector<ScriptureCard>& cards) {
    std::string bytes;
    for (const ScriptureCard& each : cards) bytes += each.toRecord();
    return bytes;
}

TEST(LineWrapping, BreaksAtTheLastBlankThatFits) {
    const std::string seventy(70, 'a');
    const struct {
        std::string line;
        std::optional<Lines> wrapped;
    } cases[] = {
        {seventy, Lines{seventy}},
        {seventy + " b", Lines{seventy, "b"}},                                // the blank just past the width
        {"aaa " + std::string(67, 'b'), Lines{"aaa", std::string(67, 'b')}},  // 71 is one too many
        {"aaa  " + std::string(67, 'b'), Lines{"aaa", std::string(67, 'b')}},  // blanks at a break go
        {"  indented " + std::string(59, 'c') + " tail", Lines{"  indented " + std::string(59, 'c'), "tail"}},
        {"short text   ", Lines{"short text"}},
        {std::string(71, 'x'), std::nullopt},
        {"   " + std::string(70, 'x'), std::nullopt},  // leading blanks are not a place to break
    };
    for (const auto& c : cases) EXPECT_EQ(wrapAtBlanks(c.line, 70), c.wrapped) << c.line;
}

TEST(LineWrapping, LongVerseFillsEachLine) {
    const std::string verse =
        "Yea, though I walk through the valley of the shadow of death, I will fear no evil: for thou "
        "art with me; thy rod and thy staff they comfort me.";
    EXPECT_EQ(wrapAtBlanks(verse, 70),
              (Lines{"Yea, though I walk through the valley of the shadow of death, I will",
                     "fear no evil: for thou art with me; thy rod and thy staff they comfort", "me."}));
}

TEST(PackCharacters, PunctuationTakesItsNearestForm) {
    const struct {
        std::u32string text;
        std::string bytes;
    } cases[] = {
        {U"\u201CYe must be born again.\u201D", "\"Ye must be born again.\""},
        {U"name\u2019s sake \u2018so\u2019", "name's sake 'so'"},
        {U"faith\u2014hope\u2013charity\u2010love\u2212", "faith--hope-charity-love-"},
        {U"and\u2026 then\u00A0", "and... then\xFF"},
        {U"a\u2009b\u202Fc", "a b c"},
        {U"\u00E9\u00DF\u2591", "\x82\xE1\xB0"},  // what the code page has stays as it is
    };
    for (const auto& c : cases) {
        const Result<std::string> converted = packTextFromUnicode(c.text);
        ASSERT_TRUE(converted) << converted.failure().what();
        EXPECT_EQ(*converted, c.bytes);
    }
}

TEST(PackCharacters, RefusesWhatAPackCannotHold) {
    const struct {
        std::u32string text;
        std::string problem;
    } cases[] = {
        {U"a\\b", "\"\\\" cannot be in a pack: it separates the lines of a card"},
        {U"a\tb", "control character U+0009 cannot be in a pack"},
        {U"\u0085", "control character U+0085 cannot be in a pack"},
        {U"\u2022 point", "character '\u2022' (U+2022) would be the control code 0x07 in a pack"},
        {U"\u00A7 12", "character '\u00A7' (U+00A7) would be the control code 0x15 in a pack"},
        {U"J\u014Dn", "character '\u014D' (U+014D) has no form in code page 437"},
        {U"\U0001F600", "character '\U0001F600' (U+1F600) has no form in code page 437"},
    };
    for (const auto& c : cases) {
        const Result<std::string> converted = packTextFromUnicode(c.text);
        ASSERT_FALSE(converted) << c.problem;
        EXPECT_EQ(converted.failure().what(), c.problem);
    }
}

TEST(PackText, WritesEachCardWithABlankLineBetween) {
    const std::vector<ScriptureCard> cards = {
        card("John 3:16", {"For God so loved the world,", "that he gave"}),
        card("John 11:35", {"Jesus wept."})};
    EXPECT_EQ(packToText(cards),
              "John 3:16\nFor God so loved the world,\nthat he gave\n\nJohn 11:35\nJesus wept.\n");
    EXPECT_EQ(packToBareTsv(cards),
              "John 3:16\tFor God so loved the world, that he gave\nJohn 11:35\tJesus wept.\n");
}

// A CSV reader would take a first quote for the start of a quoted field, and Anki a first "#"
// for a comment: the bare form quotes those fields and no other.
TEST(PackText, BareFormQuotesOnlyWhatACsvReaderWouldMisread) {
    const std::vector<ScriptureCard> cards = {card("#1", {"\"Blessed\" are they"}),
                                              card("Ps 1 #2", {"a \"b\""}), card("\"Q\"", {"#3"})};
    const std::string tsv = packToBareTsv(cards);
    EXPECT_EQ(tsv, "\"#1\"\t\"\"\"Blessed\"\" are they\"\nPs 1 #2\ta \"b\"\n\"\"\"Q\"\"\"\t#3\n");
    EXPECT_EQ(records(packFromText(tsv).cards), records(cards));
}

TEST(PackText, AwkwardCardsComeBackByteForByte) {
    std::string everyByte;  // every byte a line may hold, but the separator and control codes
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (byte != '\\' && byte != 0x7F) everyByte += static_cast<char>(byte);
    }
    const std::vector<ScriptureCard> cards = {
        card("", {}),
        card("   ", {"", "after an empty line", "", "", "", "the last line"}),
        card(".", {".", "..", "", "  indented   ", "...."}),
        card("  Ps 117:1", {"O praise the LORD,"}),
        card("Bytes", {everyByte.substr(0, 70), everyByte.substr(70, 70), everyByte.substr(140, 70),
                       everyByte.substr(210)}),
    };
    const std::string text = packToText(cards);
    const std::string start =
        ".\n\n.\n.\nafter an empty line\n.\n.\n.\nthe last line\n\n..\n..\n...\n.\n  indented\n.....\n\n";
    EXPECT_EQ(text.substr(0, start.size()), start);
    const PackFromText read = packFromText(text);
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().line << ": " << read.problems.front().message;
    EXPECT_EQ(records(read.cards), records(cards));
}

TEST(PackText, ReadsTextFromOtherPrograms) {
    const PackFromText read =
        packFromText("\xEF\xBB\xBF\r\n\r\nRomans 3:23  \r\nFor all have sinned,\t\r\n\n\n\nRomans 6:23\r\n");
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(records(read.cards),
              records({card("Romans 3:23", {"For all have sinned,"}), card("Romans 6:23", {})}));
}

// The tab-separated forms as other versions of the program and other hands wrote them.
TEST(PackText, ReadsTheTabSeparatedFormsAsTheirHeaderSays) {
    const struct {
        std::string text;
        std::vector<ScriptureCard> cards;
    } cases[] = {
        // Dots are escaped only in the text form.
        {"#separator:tab\n...\t....\n\t.\n", {card("...", {"...."}), card("", {"."})}},
        // An earlier export: no HTML, the verse lines joined by blanks.
        {"#separator:tab\n#html:false\n#columns:Reference\tVerse\nA & B\t<br> &amp; one line\n",
         {card("A & B", {"<br> &amp; one line"})}},
        {"#separator:tab\n#HTML: True \nPs 1\tone<BR/>&lt;two&gt;<br><br>\"x\"\n",
         {card("Ps 1", {"one", "<two>", "", "\"x\""})}},
        // A quoted field that goes on to the next line: a blank in HTML.
        {"#separator:tab\n#html:true\n\"Ps 2\"\t\"one\ntwo\"\n", {card("Ps 2", {"one two"})}},
        // Only a header before the cards says what the fields are.
        {"#separator:tab\nPs 3\ta<br>b\n#html:true\nPs 4\ta<br>b\n",
         {card("Ps 3", {"a<br>b"}), card("Ps 4", {"a<br>b"})}},
        // The bare form unquotes only a field that is wholly quoted: an earlier bare export left a
        // verse's quote as it was.
        {"Matt 5:3\t\"Blessed are the poor\n"
         "Matt 5:4\t\"\"\"Blessed\" are they\n"
         "\"#1\"\t\"\"\"Blessed\"\"\"\n",
         {card("Matt 5:3", {"\"Blessed are the poor"}), card("Matt 5:4", {"\"\"\"Blessed\" are they"}),
          card("#1", {"\"Blessed\""})}},
    };
    for (const auto& c : cases) {
        const PackFromText read = packFromText(c.text);
        EXPECT_TRUE(read.problems.empty()) << c.text << read.problems.front().message;
        EXPECT_EQ(records(read.cards), records(c.cards)) << c.text;
    }
}

}  // namespace
}  // namespace corvalin
