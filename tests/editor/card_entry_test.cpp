#include <gtest/gtest.h>

#include "editor_test.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using testing::textAt;

using CardEntry = EditorTest;

const std::array<std::string, 6> kJohnLines = {
    "For God so loved the world,", "that he gave his only begotten Son,", "that whosoever believeth in him",
    "should not perish,",          "but have everlasting life.",          "",
};
const std::array<std::string, 6> kNextLines = {
    "For God sent not his Son into the world",       "to condemn the world;", "", "", "",
    "but that the world through him might be saved."};

std::string dots(int n) { return std::string(static_cast<std::size_t>(n), '.'); }
TEST_F(CardEntry, NewPackIsCreatedAndStartsAtCardOne) {
    terminal.type("2JOHN.PAK").press(keys::enter);
    EXPECT_FALSE(runEditor().has_value());
    EXPECT_TRUE(exists("JOHN.PAK")) << "the file exists before its first card";
    EXPECT_EQ(fileBytes("JOHN.PAK"), "");
    const Screen& card = terminal.shown();
    EXPECT_TRUE(showsAt(card, 1, 1, "JOHN.PAK - Scripture Card # 1 "));
    EXPECT_EQ(textAt(card, 2, 1, 80), std::string(80, ' '));
    EXPECT_TRUE(showsAt(card, 3, 1, "LINE 1 Reference : " + dots(15) + " "));
    EXPECT_EQ(card.cursorRow(), 3);
    EXPECT_EQ(card.cursorColumn(), 20);
}

TEST_F(CardEntry, ConfirmedCardIsWrittenAndNoMoreVersesBeepsBackToTheMenu) {
    terminal.type("2JOHN.PAK").press(keys::enter);
    std::array<std::string, 6> typed = kJohnLines;
    typed[4] = "but have \\everlasting life.";  // the separator is refused with a beep
    terminal.type(cardKeys("John 3:16", typed));
    const std::size_t question = terminal.keysLeft();
    terminal.type("yn");
    EXPECT_FALSE(runEditor().has_value());

    EXPECT_EQ(fileBytes("JOHN.PAK"), cardRecord("John 3:16", kJohnLines));
    const Screen& asked = atKey(question);
    EXPECT_TRUE(showsAt(asked, 3, 1, "LINE 1 Reference : John 3:16      "));
    EXPECT_TRUE(showsAt(asked, 4, 1, "LINE 2 : " + padded(kJohnLines[0], 70) + " "));
    EXPECT_TRUE(showsAt(asked, 8, 1, "LINE 6 : " + padded(kJohnLines[4], 70)));
    EXPECT_TRUE(showsAt(asked, 9, 1, "LINE 7 : " + std::string(71, ' ')));
    EXPECT_EQ(textAt(asked, 10, 1, 80), std::string(80, ' '));
    EXPECT_TRUE(showsAt(asked, 11, 1, "Is everything correct ?  (Y/N)? "));
    const Screen& more = atKey(question + 1);
    EXPECT_TRUE(showsAt(more, 11, 1, "Is everything correct ?  (Y/N)?y "));
    EXPECT_TRUE(showsAt(more, 12, 1, "Any more verses  (Y/N)? "));
    EXPECT_EQ(bells(), 2) << "one for the separator, one on leaving";
    EXPECT_EQ(terminal.sounds().back().kind, testing::Sound::Kind::Bell);
    EXPECT_TRUE(showsEditMenu(terminal.shown()));
}

TEST_F(CardEntry, ExistingPackOfTwelveCardsIsContinuedFromCardThirteen) {
    writeFile("JOHN.PAK", samplePack(12));
    terminal.type("2JOHN.PAK").press(keys::enter);
    const std::size_t firstCard = terminal.keysLeft();
    terminal.type(cardKeys("John 3:16", kJohnLines));
    terminal.type("yy");
    const std::size_t secondCard = terminal.keysLeft();
    terminal.type(cardKeys("John 3:17", kNextLines));
    terminal.type("Yn");
    EXPECT_FALSE(runEditor().has_value());

    EXPECT_TRUE(showsAt(atKey(firstCard), 1, 1, "JOHN.PAK - Scripture Card # 13 "));
    EXPECT_TRUE(showsAt(atKey(secondCard), 1, 1, "JOHN.PAK - Scripture Card # 14 "));
    EXPECT_TRUE(showsAt(atKey(secondCard), 3, 1, "LINE 1 Reference : " + dots(15)));
    EXPECT_EQ(textAt(atKey(secondCard), 4, 1, 80), std::string(80, ' ')) << "a new, cleared card screen";
    EXPECT_EQ(fileBytes("JOHN.PAK"),
              samplePack(12) + cardRecord("John 3:16", kJohnLines) + cardRecord("John 3:17", kNextLines));
}

TEST_F(CardEntry, FieldsFilledToTheirWidthEndWithoutEnter) {
    const std::string reference = "1 Corinthians13";
    std::array<std::string, 6> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = std::string(70, static_cast<char>('a' + i));
    terminal.type("2FULL.PAK").press(keys::enter);
    terminal.type(cardKeys(reference, lines));
    terminal.type("yn");
    EXPECT_FALSE(runEditor().has_value());
    const std::string record = fileBytes("FULL.PAK");
    EXPECT_EQ(record, cardRecord(reference, lines));
    EXPECT_EQ(record.size(), 441u);
    EXPECT_EQ(bells(), 6 * 6 + 1) << "each verse line warns at 60 and 66 to 70";
}

TEST_F(CardEntry, LineNumberCorrectionRetypesOneFieldOnTheRowsBelow) {
    terminal.type("2JOHN.PAK").press(keys::enter);
    terminal.type(cardKeys("John 3:61", kJohnLines));
    terminal.type("n");
    const std::size_t firstLineNumber = terminal.keysLeft();
    terminal.type("089a").press(keys::up).type("1");
    const std::size_t reference = terminal.keysLeft();
    terminal.type("John 3:16").press(keys::enter).type("N7");
    const std::size_t lastLine = terminal.keysLeft();
    terminal.type("Amen.").press(keys::enter).type("y");
    const std::size_t more = terminal.keysLeft();
    terminal.type("n");
    EXPECT_FALSE(runEditor().has_value());

    std::array<std::string, 6> corrected = kJohnLines;
    corrected[5] = "Amen.";
    EXPECT_EQ(fileBytes("JOHN.PAK"), cardRecord("John 3:16", corrected));
    EXPECT_EQ(bells(), 5 + 1) << "one for each refused line number, one on leaving";

    for (std::size_t key = firstLineNumber; key < reference; ++key) {
        EXPECT_TRUE(showsAt(atKey(key), 11, 1, "Is everything correct ?  (Y/N)?n ")) << key;
        EXPECT_TRUE(showsAt(atKey(key), 12, 1, "Enter Line Number to Edit >>> " + std::string(50, ' ')))
            << "the prompt stays on its row, the key is not echoed: " << key;
        EXPECT_EQ(atKey(key).cursorRow(), 12);
        EXPECT_EQ(atKey(key).cursorColumn(), 31);
    }
    const Screen& retyping = atKey(reference + 1);
    EXPECT_TRUE(showsAt(retyping, 12, 1, "Enter Line Number to Edit >>>  1  "));
    EXPECT_TRUE(showsAt(retyping, 13, 1, "Reference : J" + dots(14) + " "));
    EXPECT_TRUE(showsAt(retyping, 3, 1, "LINE 1 Reference : John 3:61")) << "the rows above stay";

    const Screen& line = atKey(lastLine);
    EXPECT_TRUE(showsAt(line, 13, 1, "Reference : John 3:16      "));
    EXPECT_TRUE(showsAt(line, 14, 1, "Is everything correct ?  (Y/N)?N "));
    EXPECT_TRUE(showsAt(line, 15, 1, "Enter Line Number to Edit >>>  7 "));
    EXPECT_TRUE(showsAt(line, 16, 1, ": " + dots(70)));
    EXPECT_TRUE(showsAt(atKey(more), 17, 1, "Is everything correct ?  (Y/N)?y"));
    EXPECT_TRUE(showsAt(atKey(more), 18, 1, "Any more verses  (Y/N)? "));
}

// Escape at the line number puts the question back as it stood; Escape while a field is
// retyped keeps its old text. Neither writes anything.
TEST_F(CardEntry, EscapeGivesACorrectionUpAndTheCardStaysAsTyped) {
    terminal.type("2JOHN.PAK").press(keys::enter);
    terminal.type(cardKeys("John 3:16", kJohnLines));
    terminal.type("n").press(keys::escape);
    const std::size_t askedAgain = terminal.keysLeft();
    terminal.type("n1Jn").press(keys::escape);
    const std::size_t afterField = terminal.keysLeft();
    terminal.type("yn");
    EXPECT_FALSE(runEditor().has_value());

    const Screen& again = atKey(askedAgain);
    EXPECT_TRUE(showsAt(again, 11, 1, "Is everything correct ?  (Y/N)? " + std::string(48, ' ')));
    EXPECT_EQ(textAt(again, 12, 1, 80), std::string(80, ' ')) << "the line number's prompt is gone";
    const Screen& kept = atKey(afterField);
    EXPECT_TRUE(showsAt(kept, 12, 1, "Enter Line Number to Edit >>>  1 "));
    EXPECT_TRUE(showsAt(kept, 13, 1, "Reference : John 3:16       "));
    EXPECT_TRUE(showsAt(kept, 14, 1, "Is everything correct ?  (Y/N)? "));
    EXPECT_EQ(fileBytes("JOHN.PAK"), cardRecord("John 3:16", kJohnLines));
}

// Two packs that differ only in case: the name is neither, no third pack is made, and the line
// says which they are; Escape at the name goes back to the edit menu.
TEST_F(CardEntry, ANameOfTwoPacksInOtherCasesIsRefusedNamingThem) {
    writeFile("JOHN.PAK", samplePack(1));
    writeFile("john.pak", samplePack(2));
    terminal.type("2John.pak").press(keys::enter);
    const std::size_t again = terminal.keysLeft();
    terminal.type("Jo").press(keys::escape);
    EXPECT_FALSE(runEditor().has_value());
    EXPECT_TRUE(showsAt(atKey(again), 4, 1, "Cannot open John.pak: it could be JOHN.PAK or john.pak. "));
    EXPECT_TRUE(showsEditMenu(terminal.shown()));
    EXPECT_FALSE(exists("John.pak"));
    EXPECT_EQ(fileBytes("JOHN.PAK"), samplePack(1));
    EXPECT_EQ(fileBytes("john.pak"), samplePack(2));
}

// Escape at a new card's reference leaves card entry: nothing is written, and a pack that card
// entry made for it goes again; a pack that was there stays as it was.
TEST_F(CardEntry, EscapeAtTheReferenceLeavesCardEntryWithoutWriting) {
    writeFile("OLD.PAK", samplePack(2));
    terminal.type("2NEW.PAK").press(keys::enter).type("Jn").press(keys::escape);
    const std::size_t menu = terminal.keysLeft();
    terminal.type("2OLD.PAK").press(keys::enter).press(keys::escape);
    EXPECT_FALSE(runEditor().has_value());
    EXPECT_TRUE(showsEditMenu(atKey(menu)));
    EXPECT_TRUE(showsEditMenu(terminal.shown()));
    EXPECT_FALSE(exists("NEW.PAK"));
    EXPECT_EQ(fileBytes("OLD.PAK"), samplePack(2));
}

// A verse line filled in the middle of a word: the word goes on at the start of the next line,
// as a text is wrapped at blanks.
TEST_F(CardEntry, AWordThatFillsALineGoesOnToTheNextOne) {
    const std::string first = "For God so loved the world, that he gave his only begotten Son, that w";
    ASSERT_EQ(first.size(), 70u);
    terminal.type("2JOHN.PAK").press(keys::enter).type("John 3:16").press(keys::enter);
    terminal.type(first + "hosoever believeth").press(keys::enter);
    for (int line = 3; line <= 6; ++line) terminal.press(keys::enter);
    const std::size_t question = terminal.keysLeft();
    terminal.type("yn");
    EXPECT_FALSE(runEditor().has_value());

    EXPECT_TRUE(showsAt(atKey(question), 4, 1, "LINE 2 : " + padded(first.substr(0, 68), 70) + " "));
    EXPECT_TRUE(showsAt(atKey(question), 5, 1, "LINE 3 : whosoever believeth "));
    EXPECT_EQ(fileBytes("JOHN.PAK"),
              cardRecord("John 3:16", {first.substr(0, 68), "whosoever believeth", "", "", "", ""}));
}

TEST_F(CardEntry, UnconfirmedCardIsNeverWritten) {
    writeFile("JOHN.PAK", samplePack(3));
    terminal.type("2JOHN.PAK").press(keys::enter);
    terminal.type(cardKeys("John 3:16", kJohnLines));
    terminal.press(keys::f1);
    EXPECT_THROW(runEditor(), ExitRequested);
    EXPECT_EQ(fileBytes("JOHN.PAK"), samplePack(3));
}

TEST_F(CardEntry, FullPackSaysSoAndGoesBackToTheMenu) {
    writeFile("FULL.PAK", samplePack(120));
    terminal.type("2FULL.PAK").press(keys::enter).type("x");
    EXPECT_FALSE(runEditor().has_value());
    const Screen& message = terminal.screensAtKeys().back();
    EXPECT_TRUE(showsAt(message, 11, 10, "The pack FULL.PAK holds 120 Scripture Cards,"));
    EXPECT_TRUE(showsAt(message, 13, 10, "No more cards can be added to it."));
    EXPECT_TRUE(showsAt(message, 23, 20, " Press any key to continue, or F1 to exit "));
    EXPECT_TRUE(showsEditMenu(terminal.shown()));
    EXPECT_EQ(fileBytes("FULL.PAK"), samplePack(120));
}

TEST_F(CardEntry, PackThatFillsUpStopsAfterItsHundredAndTwentiethCard) {
    writeFile("ALMOST.PAK", samplePack(119));
    terminal.type("2ALMOST.PAK").press(keys::enter);
    const std::size_t card = terminal.keysLeft();
    terminal.type(cardKeys("Jude 1:25", {"To the only wise God our Saviour,", "", "", "", "", "Amen."}));
    terminal.type("yx");
    EXPECT_FALSE(runEditor().has_value());
    EXPECT_TRUE(showsAt(atKey(card), 1, 1, "ALMOST.PAK - Scripture Card # 120 "));
    const Screen& message = terminal.screensAtKeys().back();
    EXPECT_TRUE(showsAt(message, 11, 10, "The pack ALMOST.PAK holds 120 Scripture Cards,"));
    EXPECT_TRUE(showsEditMenu(terminal.shown()));
    EXPECT_EQ(fileBytes("ALMOST.PAK"),
              samplePack(119) +
                  cardRecord("Jude 1:25", {"To the only wise God our Saviour,", "", "", "", "", "Amen."}));
}

TEST_F(CardEntry, NameIsUsedExactlyAsTyped) {
    writeFile("JOHN.PAK", samplePack(1));
    terminal.type("2john").press(keys::enter);
    terminal.type(cardKeys("John 1:1", {"In the beginning was the Word,", "", "", "", "", ""}));
    terminal.type("yn");
    EXPECT_FALSE(runEditor().has_value());
    EXPECT_EQ(fileBytes("john"),
              cardRecord("John 1:1", {"In the beginning was the Word,", "", "", "", "", ""}));
    EXPECT_EQ(fileBytes("JOHN.PAK"), samplePack(1));
    EXPECT_TRUE(showsAt(atKey(6), 1, 1, "john - Scripture Card # 1 "));
}

}  // namespace
}  // namespace corvalin
