#include <gtest/gtest.h>

#include "editor_test.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using testing::textAt;

using CardBrowser = EditorTest;

std::string dots(int n) { return std::string(static_cast<std::size_t>(n), '.'); }
const std::string kCardOne = cardRecord(
    "John 3:16", {"For God so loved the world,", "that he gave", "", "", "", "but have everlasting life."});

// The card screen of card `number`, whose record is `record`.
void expectCardScreen(const Screen& screen, const std::string& pack, int number, const std::string& record) {
    const std::string title = " " + pack + " - VERSE " + std::to_string(number) + " ";
    EXPECT_TRUE(showsAt(screen, 3, 30, title)) << screen.rowText(3);
    EXPECT_EQ(screen.cell(3, 1).character, 0xC9);
    EXPECT_EQ(screen.cell(13, 80).character, 0xBC);
    EXPECT_TRUE(showsAt(screen, 5, 4, "1: Reference >> " + record.substr(0, 15)));
    for (int n = 2; n <= 7; ++n) {
        EXPECT_TRUE(
            showsAt(screen, n + 4, 4, std::to_string(n) + " : " + record.substr(16 + (n - 2) * 71, 70)))
            << "field " << n;
    }
    EXPECT_TRUE(showsAt(screen, 16, 33, " EDIT COMMANDS "));
    EXPECT_EQ(screen.cell(16, 7).character, 0xC9);
    EXPECT_EQ(screen.cell(19, 73).character, 0xBC);
    EXPECT_TRUE(showsAt(screen, 17, 10, " <E>  - EDIT Current Verse"));
    EXPECT_TRUE(showsAt(screen, 18, 10, "<Esc> - RETURN to Main Menu"));
    EXPECT_TRUE(showsAt(screen, 17, 42, "<PgUp> - SEARCH to TOP of file"));
    EXPECT_TRUE(showsAt(screen, 18, 42, "<PgDn> - SEARCH to END of file"));
    EXPECT_EQ(screen.cursorRow(), 20);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(CardBrowser, OneCardPackBeepsAtBothEndsAndEscapeLeadsToTheEditMenu) {
    writeFile("JOHN.PAK", kCardOne);
    terminal.type("3JOHN.PAK").press(keys::enter);
    const std::size_t card = terminal.keysLeft();
    terminal.press(keys::pageDown).press(keys::pageUp).type("xq ").press(keys::escape);
    EXPECT_FALSE(runEditor().has_value());
    expectCardScreen(atKey(card), "JOHN.PAK", 1, kCardOne);
    for (std::size_t key = card + 1; key <= card + 5; ++key) {
        for (int row = 1; row <= Screen::rows; ++row) {
            EXPECT_EQ(atKey(key).rowText(row), atKey(card).rowText(row)) << "key " << key << " row " << row;
        }
    }
    EXPECT_EQ(bells(), 2) << "Page Down and Page Up; other letters are ignored silently";
    EXPECT_TRUE(showsEditMenu(terminal.shown()));
    EXPECT_EQ(fileBytes("JOHN.PAK"), kCardOne);
}

// One wrong key used to wipe a reference and save it: Escape gives the correction up at the line
// number and while the field is retyped, and nothing is written.
TEST_F(CardBrowser, EscapeGivesACorrectionUpAndLeavesThePackAsItWas) {
    writeFile("JOHN.PAK", kCardOne);
    terminal.type("3JOHN.PAK").press(keys::enter).type("e").press(keys::escape);
    const std::size_t afterNumber = terminal.keysLeft();
    terminal.type("e1Jn").press(keys::escape);
    const std::size_t afterField = terminal.keysLeft();
    terminal.press(keys::escape);
    EXPECT_FALSE(runEditor().has_value());
    expectCardScreen(atKey(afterNumber), "JOHN.PAK", 1, kCardOne);
    expectCardScreen(atKey(afterField), "JOHN.PAK", 1, kCardOne);
    EXPECT_EQ(fileBytes("JOHN.PAK"), kCardOne);
}

TEST_F(CardBrowser, PagesByOneCardBetweenTheFirstAndTheLast) {
    writeFile("JOHN.PAK", samplePack(12));
    terminal.type("3JOHN.PAK").press(keys::enter);
    const std::size_t first = terminal.keysLeft();
    for (int n = 1; n < 12; ++n) terminal.press(keys::pageDown);
    const std::size_t last = terminal.keysLeft();
    terminal.press(keys::pageDown).press(keys::pageUp);
    EXPECT_FALSE(runEditor().has_value());
    expectCardScreen(atKey(first), "JOHN.PAK", 1, sampleRecord(1));
    expectCardScreen(atKey(first + 1), "JOHN.PAK", 2, sampleRecord(2));
    expectCardScreen(atKey(last), "JOHN.PAK", 12, sampleRecord(12));
    expectCardScreen(atKey(last + 1), "JOHN.PAK", 12, sampleRecord(12));
    expectCardScreen(terminal.shown(), "JOHN.PAK", 11, sampleRecord(11));
    EXPECT_EQ(bells(), 1);
}

TEST_F(CardBrowser, EditsOfTheReferenceAndTheLastLineAreWrittenInPlaceAndShownOnReopening) {
    writeFile("JOHN.PAK", samplePack(3));
    terminal.type("3JOHN.PAK").press(keys::enter).press(keys::pageDown);
    terminal.type("E");
    const std::size_t field = terminal.keysLeft();
    terminal.type("1Romans 8:28").press(keys::enter);
    const std::size_t edited = terminal.keysLeft();
    terminal.type("e7");
    const std::size_t lastField = terminal.keysLeft();
    terminal.type("work together for good to them that love God").press(keys::enter).press(keys::escape);
    terminal.type("3JOHN.PAK").press(keys::enter).press(keys::pageDown);
    std::vector<std::pair<std::string, std::string>> told;  // for the progress log
    cardEdited = [&](const ScriptureCard& before, const ScriptureCard& after) {
        told.emplace_back(before.toRecord(), after.toRecord());
    };
    EXPECT_FALSE(runEditor().has_value());

    std::string expected = sampleRecord(2);
    expected.replace(0, 15, padded("Romans 8:28", 15));
    expected.replace(371, 70, padded("work together for good to them that love God", 70));
    EXPECT_EQ(fileBytes("JOHN.PAK"), sampleRecord(1) + expected + sampleRecord(3));

    const Screen& asking = atKey(field);
    EXPECT_TRUE(showsAt(asking, 20, 1, std::string(80, ' ')));
    EXPECT_TRUE(showsAt(asking, 21, 1, "Enter Line Number to Edit >>> "));
    EXPECT_EQ(asking.cursorColumn(), 31);
    EXPECT_TRUE(showsAt(atKey(field + 1), 22, 1, "Reference : " + dots(15)));
    EXPECT_TRUE(showsAt(atKey(lastField), 22, 1, ": " + dots(70)));
    std::string afterFirstEdit = sampleRecord(2);
    afterFirstEdit.replace(0, 15, padded("Romans 8:28", 15));
    expectCardScreen(atKey(edited), "JOHN.PAK", 2, afterFirstEdit);
    expectCardScreen(terminal.shown(), "JOHN.PAK", 2, expected);
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{sampleRecord(2), afterFirstEdit},
                                                                      {afterFirstEdit, expected}}));
}

TEST_F(CardBrowser, NameThatDoesNotExistOrAnEmptyPackAsksAgainAndLeavesNoFile) {
    writeFile("JOHN.PAK", samplePack(1));
    writeFile("EMPTY.PAK", "");
    terminal.type("3NOSUCH.PAK").press(keys::enter);
    const std::size_t again = terminal.keysLeft();
    terminal.type("EMPTY.PAK").press(keys::enter);
    const std::size_t third = terminal.keysLeft();
    terminal.type("J");
    EXPECT_FALSE(runEditor().has_value());
    for (std::size_t key : {again, third}) {
        EXPECT_TRUE(showsAt(atKey(key), 2, 1, "EMPTY   .PAK      JOHN    .PAK      ")) << key;
        EXPECT_TRUE(showsAt(atKey(key), 5, 1, "Name of Corvalindeth Packet to Search: " + dots(14))) << key;
    }
    EXPECT_TRUE(showsAt(atKey(again), 4, 1, std::string(80, ' ')));
    EXPECT_TRUE(showsAt(atKey(third), 4, 1, "EMPTY.PAK holds no cards. "));
    EXPECT_FALSE(exists("NOSUCH.PAK"));
    EXPECT_EQ(fileBytes("EMPTY.PAK"), "") << "an empty file may be another program's new pack";
    EXPECT_EQ(fileBytes("JOHN.PAK"), samplePack(1));
}

TEST_F(CardBrowser, FieldsThatADamagedRecordLacksAreBlank) {
    std::string damaged = sampleRecord(2);
    for (std::size_t at = 158; at < damaged.size(); ++at) {
        if (damaged[at] == '\\') damaged[at] = '|';
    }
    writeFile("BAD.PAK", sampleRecord(1) + damaged);
    terminal.type("3BAD.PAK").press(keys::enter).press(keys::pageDown);
    EXPECT_FALSE(runEditor().has_value());
    const Screen& screen = terminal.shown();
    EXPECT_TRUE(showsAt(screen, 6, 4, "2 : " + damaged.substr(16, 70)));
    EXPECT_TRUE(showsAt(screen, 7, 4, "3 : " + damaged.substr(87, 70)));
    EXPECT_TRUE(showsAt(screen, 8, 4, "4 : " + damaged.substr(158, 70)));
    for (int row = 9; row <= 11; ++row) {
        EXPECT_TRUE(showsAt(screen, row, 4, std::to_string(row - 4) + " : " + std::string(70, ' '))) << row;
    }
}

TEST_F(CardBrowser, PartialLastRecordIsShownCompleted) {
    writeFile("CUT.PAK", sampleRecord(1) + sampleRecord(2).substr(0, 300));
    terminal.type("3CUT.PAK").press(keys::enter).press(keys::pageDown);
    EXPECT_FALSE(runEditor().has_value());
    std::string completed = sampleRecord(2).substr(0, 300);
    completed.resize(441, ' ');
    completed[370] = '\\';  // the separator of the line the file no longer reaches
    expectCardScreen(terminal.shown(), "CUT.PAK", 2, completed);
}

}  // namespace
}  // namespace corvalin
