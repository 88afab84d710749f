#include "packs/scripture_card.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/failure_of.h"

namespace corvalin {
namespace {

std::string blanks(std::size_t count) { return std::string(count, ' '); }
const std::string blankLineField = "\\" + blanks(70);

struct LayoutCase {
    const char* title;
    std::string reference;
    std::array<std::string, 6> lineTexts;
    std::string expectedRecord;
};
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.title; }

class RecordLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RecordLayoutTest, BuildsTheExactBytesAndCutsThemBackAtTheFixedOffsets) {
    const LayoutCase& c = GetParam();
    const ScriptureCard card = ScriptureCard::fromTexts(c.reference, c.lineTexts);
    const std::string record = card.toRecord();
    ASSERT_EQ(record.size(), ScriptureCard::recordLength);
    EXPECT_EQ(record, c.expectedRecord);

    const ScriptureCard parsed = ScriptureCard::fromRecord(record);
    EXPECT_EQ(parsed.reference, card.reference);
    EXPECT_EQ(parsed.lineFields, card.lineFields);
}

const std::string johnLine = "For God so loved the world, that he gave his only begotten Son,";
const std::string fullLine(70, 'L');

INSTANTIATE_TEST_SUITE_P(
    Layouts, RecordLayoutTest,
    ::testing::Values(
        LayoutCase{"NineCharacterReferenceAndOneLine",
                   "JOHN 3:16",
                   {johnLine, "", "", "", "", ""},
                   "JOHN 3:16" + blanks(6) + "\\" + johnLine + blanks(70 - johnLine.size()) + blankLineField +
                       blankLineField + blankLineField + blankLineField + blankLineField},
        LayoutCase{"FieldsFilledToTheirWidth",
                   "1 CORINTHIANS15",
                   {fullLine, fullLine, fullLine, fullLine, fullLine, fullLine},
                   "1 CORINTHIANS15\\" + fullLine + "\\" + fullLine + "\\" + fullLine + "\\" + fullLine +
                       "\\" + fullLine + "\\" + fullLine},
        LayoutCase{"TooLongTextsAreCutSoEveryFieldKeepsItsPlace",
                   "PSALM 119:105 KJV",
                   {fullLine + "overflow", "", "", "", "", "last"},
                   "PSALM 119:105 K\\" + fullLine + blankLineField + blankLineField + blankLineField +
                       blankLineField + "\\last" + blanks(66)},
        LayoutCase{"CodePage437BytesKeptAsTheyAre",
                   "\x81\xE3\xFF",
                   {"\x01\x7F\xB0\xDB", "", "", "", "", ""},
                   "\x81\xE3\xFF" + blanks(12) + "\\\x01\x7F\xB0\xDB" + blanks(66) + blankLineField +
                       blankLineField + blankLineField + blankLineField + blankLineField}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(ScriptureCardTest, LineFieldsStartAtTheirOffsets) {
    const std::vector<std::size_t> offsets = {15, 86, 157, 228, 299, 370};
    for (std::size_t line = 1; line <= ScriptureCard::lineCount; ++line) {
        EXPECT_EQ(lineFieldOffset(line), offsets[line - 1]) << "line " << line;
    }
}

TEST(ScriptureCardTest, ShownLineDropsOnlyTheSeparator) {
    const std::string field = "\\" + johnLine + blanks(70 - johnLine.size());
    EXPECT_EQ(shownLineText(field), johnLine + blanks(70 - johnLine.size()));
    EXPECT_EQ(shownLineText(blankLineField), blanks(70));
}

TEST(ScriptureCardTest, RecordOfAnotherLengthIsRefused) {
    for (const std::size_t length : {0, 440, 442}) {
        const auto failure = failureOf([&] { ScriptureCard::fromRecord(std::string(length, ' ')); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), FailureKind::Internal);
    }
}

TEST(PackCardCountTest, RoundsTheRecordCountToTheNearestWhole) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {0, 0},
        {220, 0},
        {221, 1},
        {441, 1},
        {441 * 3, 3},
        {441 * 3 + 100, 3},
        {441 * 3 + 220, 3},
        {441 * 3 + 221, 4},
        {441 * 3 + 300, 4},
        {441 * 121, 121},
    };
    for (const auto& [length, count] : cases) {
        EXPECT_EQ(packCardCount(length), count) << length << " bytes";
    }
}

TEST(CompletedCardRecordTest, FillsOnlyTheMissingBytesWithBlanksAndSeparators) {
    EXPECT_EQ(completedCardRecord(""), blanks(15) + blankLineField + blankLineField + blankLineField +
                                           blankLineField + blankLineField + blankLineField);
    // Present bytes stay, even where a separator belongs; the lines they do not reach get one.
    const std::string present(100, 'x');
    EXPECT_EQ(completedCardRecord(present),
              present + blanks(57) + blankLineField + blankLineField + blankLineField + blankLineField);
    const std::string reference = "ROM 3:2";
    EXPECT_EQ(completedCardRecord(reference), reference + blanks(8) + blankLineField + blankLineField +
                                                  blankLineField + blankLineField + blankLineField +
                                                  blankLineField);
    const std::string whole(441, 'w');
    EXPECT_EQ(completedCardRecord(whole), whole);
}

struct SplitCase {
    const char* title;
    std::string text;
    std::size_t fieldCount;
    std::vector<std::string> fields;
};
void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.title; }

class SplitCardRecordTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCardRecordTest, AssignsTheFieldsInTurn) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitCardRecord(c.text, c.fieldCount), c.fields);
}

const std::string lineOne = "In the beginning was the Word" + blanks(41);
const std::string wellFormed = "JOHN 1:1" + blanks(7) + "\\" + lineOne + blankLineField + blankLineField +
                               blankLineField + blankLineField + blankLineField;

INSTANTIATE_TEST_SUITE_P(
    Records, SplitCardRecordTest,
    ::testing::Values(
        SplitCase{
            "WellFormed",
            wellFormed,
            7,
            {"JOHN 1:1" + blanks(7), lineOne, blanks(70), blanks(70), blanks(70), blanks(70), blanks(70)}},
        SplitCase{"FewerSeparatorsLeaveLaterFieldsUnassigned", "REF\\one\\two", 7, {"REF", "one", "two"}},
        SplitCase{"MoreSeparatorsShiftAndLoseTheRest", "a\\b\\c\\d", 3, {"a", "b", "c"}},
        SplitCase{"SeparatorFirstAndDoubledGiveEmptyFields", "\\x\\\\y", 7, {"", "x", "", "y"}},
        SplitCase{"TrailingSeparatorEndsWithAnEmptyField", "a\\", 7, {"a", ""}},
        SplitCase{"NoSeparatorIsOneField", "plain text", 7, {"plain text"}},
        SplitCase{"EmptyText", "", 7, {""}}, SplitCase{"NoFieldsWanted", "a\\b", 0, {}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(CardFieldsTest, WellFormedRecordGivesTheCardAndWritesBackTheSameBytes) {
    const CardFields fields = cardFieldsFromRecord(wellFormed);
    EXPECT_EQ(fields[0], "JOHN 1:1" + blanks(7));
    EXPECT_EQ(fields[1], lineOne);
    EXPECT_EQ(fields[6], blanks(70));
    EXPECT_EQ(cardRecordFromFields(fields), wellFormed);
}

TEST(CardFieldsTest, FieldsADamagedRecordLacksAreBlank) {
    const CardFields fields = cardFieldsFromRecord("REF\\first line\\second");
    EXPECT_EQ(fields[0], "REF" + blanks(12));
    EXPECT_EQ(fields[1], "first line" + blanks(60));
    EXPECT_EQ(fields[2], "second" + blanks(64));
    for (std::size_t i = 3; i < cardFieldCount; ++i) {
        EXPECT_EQ(fields[i], blanks(70)) << "field " << i + 1;
    }
}

TEST(CardFieldsTest, ShiftedFieldsAreFittedSoTheRewrittenRecordIsWellFormed) {
    // A separator typed into line 1 splits it; a reference without one runs into line 1.
    std::string record = wellFormed;
    record[16 + 2] = '\\';
    const CardFields shifted = cardFieldsFromRecord(record);
    EXPECT_EQ(shifted[1], "In" + blanks(68));
    EXPECT_EQ(shifted[2], lineOne.substr(3) + blanks(3));

    std::string noReferenceEnd = wellFormed;
    noReferenceEnd[15] = 'X';
    const CardFields joined = cardFieldsFromRecord(noReferenceEnd);
    EXPECT_EQ(joined[0], "JOHN 1:1" + blanks(7));
    EXPECT_EQ(joined[1], blanks(70));

    for (const CardFields& fields : {shifted, joined}) {
        const ScriptureCard rewritten = ScriptureCard::fromRecord(cardRecordFromFields(fields));
        for (const std::string& line : rewritten.lineFields) {
            EXPECT_EQ(line.find('\\', 1), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace corvalin
