#include "ui/pack_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "console/code_page_437.h"
#include "support/pack_folder.h"
#include "support/scripted_terminal.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using testing::PackFolderTest;
using testing::ScriptedTerminal;
using testing::textAt;

struct CellCase {
    const char* title;
    DirectoryEntry entry;
    std::string cell;
};
void PrintTo(const CellCase& c, std::ostream* out) { *out << c.title; }

class ListingCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(ListingCellTest, PadsTheNameToWholeEighteenColumnCells) {
    EXPECT_EQ(listingCell(GetParam().entry), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ListingCellTest,
    ::testing::Values(
        CellCase{"EightDotThree", {"WORD.PAK", false}, "WORD    .PAK      "},
        CellCase{"FullEightDotThree", {"ABCDEFGH.PAK", false}, "ABCDEFGH.PAK      "},
        CellCase{"LowerCase", {"psalms.pak", false}, "psalms  .pak      "},
        CellCase{"Folder", {"FOLDER.PAK", true}, "FOLDER  .PAK<DIR> "},
        // Measured in characters as shown, not in the bytes the file system spells them with.
        CellCase{"AccentedLetters", {"\xC3\xA9ph\xC3\xA9sien.pak", false}, "\x82ph\x82sien.pak      "},
        CellCase{"NineLetterBase", {"ABCDEFGHI.PAK", false}, padded("ABCDEFGHI.PAK", 30) + "      "},
        CellCase{"TwentyNineCharactersFitTwoCells",
                 {std::string(25, 'L') + ".PAK", false},
                 std::string(25, 'L') + ".PAK" + std::string(7, ' ')},
        CellCase{"ThirtyCharactersTakeThree",
                 {std::string(26, 'L') + ".PAK", false},
                 padded(std::string(26, 'L') + ".PAK", 48) + "      "},
        CellCase{
            "LongFolder", {"A_LONG_FOLDER_NAME.PAK", true}, padded("A_LONG_FOLDER_NAME.PAK", 30) + "<DIR> "}),
    [](const auto& info) { return std::string(info.param.title); });

class ListFilesTest : public PackFolderTest {
protected:
    ScriptedTerminal terminal;
    TextConsole console{terminal};

    std::string row(int n) const { return std::string(console.screen().rowText(n)); }
    std::string pathLine() const { return padded(displayName(fs::current_path().string()), 80); }
};

TEST_F(ListFilesTest, MatchesTheExtensionInAnyCaseLeavesOutHiddenNamesAndSorts) {
    for (const char* name : {"b.pak", "C.Pak", "A.PAK", "D.PAKX", "E.TXT", ".HIDDEN.PAK", "PAK"}) {
        writeFile(name, "x");
    }
    fs::create_directory(folder_ / "F.PAK");
    std::error_code error;
    const std::vector<DirectoryEntry> entries = matchingEntries(fs::current_path().string(), "*.PAK", error);
    EXPECT_FALSE(error);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "A.PAK");
    EXPECT_EQ(entries[1].name, "C.Pak");
    EXPECT_EQ(entries[2].name, "F.PAK");
    EXPECT_EQ(entries[3].name, "b.pak");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_TRUE(entries[2].isDirectory);
}

TEST_F(ListFilesTest, PathLineThenFourCellsARowWithLongNamesKeptWholeThenBytesFree) {
    for (const char* name : {"GENESIS.PAK", "zech.pak", "ACTS.PAK", "A_VERY_LONG_PACK_NAME.PAK",
                             "BEATITUDES_AND_MORE.PAK", "NOTES.TXT"}) {
        writeFile(name, "x");
    }
    fs::create_directory(folder_ / "FOLDER.PAK");

    EXPECT_EQ(listFiles(console, folder_, "*.PAK"), Listing::Listed);

    EXPECT_EQ(row(1), pathLine());
    // A two-cell name that would not fit the rest of a row starts the next one.
    EXPECT_EQ(row(2), padded("ACTS    .PAK      A_VERY_LONG_PACK_NAME.PAK", 80));
    EXPECT_EQ(row(3), padded(padded("BEATITUDES_AND_MORE.PAK", 36) + "FOLDER  .PAK<DIR> GENESIS .PAK", 80));
    EXPECT_EQ(row(4), padded("zech    .pak", 80));
    EXPECT_TRUE(std::regex_match(row(5), std::regex(" [0-9]+ Bytes free *"))) << row(5);
    EXPECT_EQ(console.cursorRow(), 6);
    EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ListFilesTest, NoMatchWritesOnlyThePathLine) {
    writeFile("NOTES.TXT", "x");
    EXPECT_EQ(listFiles(console, folder_, "*.PAK"), Listing::NothingMatched);
    EXPECT_EQ(row(1), pathLine());
    EXPECT_EQ(row(2), std::string(80, ' '));
    EXPECT_EQ(console.cursorRow(), 2);
}

TEST_F(ListFilesTest, AFolderThatCannotBeReadIsSaidToBeSoInPlainWords) {
    fs::create_directory(folder_ / "GONE");
    fs::remove(folder_ / "GONE");
    EXPECT_EQ(listFiles(console, folder_ / "GONE", "*.PAK"), Listing::Unlistable);
    EXPECT_EQ(row(1), padded((folder_ / "GONE").string(), 80));
    EXPECT_EQ(row(2), padded("This folder cannot be listed: it is no longer there.", 80));
    EXPECT_EQ(console.cursorRow(), 3);
}

}  // namespace
}  // namespace corvalin
