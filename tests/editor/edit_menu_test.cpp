#include <gtest/gtest.h>

#include <filesystem>

#include "editor_test.h"
#include "shell/main_menu.h"
#include "shell/run_program.h"

namespace corvalin {
namespace {

using testing::textAt;

using EditMenu = EditorTest;

TEST_F(EditMenu, RefusedKeysChangeNothingAndMakeNoSound) {
    const Key refused[] = {Key::character('0'), Key::character('7'),
                           Key::character('8'), Key::character('9'),
                           Key::character('a'), Key::character(' '),
                           keys::escape,        keys::enter,
                           keys::function(2),   keys::up,
                           keys::pageDown};
    for (Key key : refused) terminal.press(key);
    EXPECT_FALSE(runEditor().has_value());
    ASSERT_TRUE(showsEditMenu(atKey(0)));
    for (std::size_t n = 1; n < std::size(refused); ++n) {
        for (int row = 1; row <= Screen::rows; ++row) {
            EXPECT_EQ(atKey(n).rowText(row), atKey(0).rowText(row)) << "after key " << n << ", row " << row;
        }
    }
    EXPECT_EQ(terminal.sounds().size(), terminal.soundsAtKeys().at(0))
        << "a sound after the first refused key";
    EXPECT_EQ(atKey(0).cell(6, 28), (Cell{' ', 14, 0}));
}

TEST_F(EditMenu, FiveAndSixWaitForAKeyThatIsNotTakenAsAChoice) {
    terminal.type("5263");
    EXPECT_FALSE(runEditor().has_value());
    ASSERT_EQ(terminal.screensAtKeys().size(), 4u);
    for (std::size_t key = 0; key < 4; ++key) {
        EXPECT_TRUE(showsEditMenu(atKey(key))) << "key " << key;
    }
    EXPECT_TRUE(showsEditMenu(terminal.shown()))
        << "the keys after 5 and 6 redraw the menu and start nothing";
}

TEST_F(EditMenu, CatalogueListsThePacksUntilEscape) {
    writeFile("JOHN.PAK", samplePack(2));
    writeFile("ROMANS.PAK", samplePack(1));
    writeFile("NOTES.TXT", "");
    terminal.type("1 x").press(keys::enter).press(keys::escape);
    EXPECT_FALSE(runEditor().has_value());
    const Screen& catalogue = atKey(1);
    EXPECT_EQ(textAt(catalogue, 2, 1, 36), "JOHN    .PAK      ROMANS  .PAK      ");
    EXPECT_NE(catalogue.rowText(3).find(" Bytes free"), std::string_view::npos);
    EXPECT_EQ(textAt(catalogue, 4, 1, 80), std::string(80, ' '));
    EXPECT_TRUE(showsAt(catalogue, 5, 1, "<ESC> for MENU"));
    for (std::size_t key = 2; key <= 4; ++key) {
        EXPECT_EQ(textAt(atKey(key), 5, 1, 14), "<ESC> for MENU") << "key " << key << " is ignored";
    }
    EXPECT_TRUE(showsEditMenu(terminal.shown()));
}

// With no pack on disk each listing shows only its path line and its screen goes on.
TEST_F(EditMenu, EveryListingGoesOnWhenThereIsNoPack) {
    terminal.type("1").press(keys::escape).type("2").press(keys::enter).type("3").press(keys::enter);
    EXPECT_FALSE(runEditor().has_value());
    struct AfterListing {
        std::size_t key;
        std::string_view text;
    };
    for (const AfterListing& after :
         {AfterListing{1, "<ESC> for MENU"}, AfterListing{3, "Name of Corvalindeth Packet to Edit: "},
          AfterListing{5, "Name of Corvalindeth Packet to Search: "}}) {
        const Screen& screen = atKey(after.key);
        EXPECT_EQ(screen.rowText(1).substr(0, folder.string().size()), folder.string()) << after.text;
        EXPECT_EQ(textAt(screen, 2, 1, 80), std::string(80, ' ')) << after.text;
        EXPECT_TRUE(showsAt(screen, 3, 1, after.text)) << after.text;
    }
    EXPECT_TRUE(showsEditMenu(terminal.shown()));
}

TEST_F(EditMenu, AnEmptyNameOrOneTheFileSystemRefusesGoesBackToTheMenuWithoutAMessage) {
    std::filesystem::create_symlink("LOOP.PAK", folder / "LOOP.PAK");
    for (const char* choice : {"2", "3"}) {
        for (const char* name : {"", "LOOP.PAK"}) {
            terminal.type(choice).type(name).press(keys::enter);
        }
    }
    terminal.type("x");
    EXPECT_FALSE(runEditor().has_value());
    for (std::size_t afterEnter : {2u, 12u, 14u, 24u}) {
        EXPECT_TRUE(showsEditMenu(atKey(afterEnter))) << "key " << afterEnter;
    }
    EXPECT_EQ(bells(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no file was made";
}

TEST_F(EditMenu, AFolderNamedLikeAPackIsAskedForAgainWithTheReason) {
    std::filesystem::create_directory(folder / "OLD.PAK");
    for (const char* choice : {"2", "3"}) {
        terminal.type(choice).type("OLD.PAK").press(keys::enter).press(keys::enter);
    }
    terminal.type("x");
    EXPECT_FALSE(runEditor().has_value());
    for (const std::size_t asked : {9u, 19u}) {
        EXPECT_TRUE(showsAt(atKey(asked), 2, 1, "OLD     .PAK<DIR> ")) << asked;
        EXPECT_TRUE(showsAt(atKey(asked), 4, 1, "Cannot open OLD.PAK: it is a folder, not a pack file. "))
            << asked;
        EXPECT_TRUE(showsAt(atKey(asked), 5, 1, "Name of Corvalindeth Packet to")) << asked;
        EXPECT_TRUE(showsEditMenu(atKey(asked + 1))) << asked;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "OLD.PAK"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no file was made";
}

TEST_F(EditMenu, ReturnToTheMainProgramHasDroppedTheLoadedPack) {
    program.pack.cards.cardCount = 5;
    program.pack.name = "JOHN.PAK";
    terminal.type("44");
    EXPECT_THROW(runProgramFrom(program, [&] { return readMainSelection(program); }),
                 testing::ScriptExhausted);
    EXPECT_TRUE(showsAt(terminal.shown(), 6, 28, "    M A I N   M E N U    "));
    EXPECT_EQ(program.pack.cards.cardCount, 0);
    EXPECT_TRUE(program.pack.name.empty());
    EXPECT_FALSE(console.screen().cursorVisible());
}

TEST_F(EditMenu, MainMenuChoiceFourEntersTheEditorAndItsChoiceFourComesBackWithoutTheTitle) {
    terminal.type(" 44");
    EXPECT_THROW(runProgram(program), testing::ScriptExhausted);
    ASSERT_EQ(terminal.screensAtKeys().size(), 3u);
    EXPECT_TRUE(showsEditMenu(atKey(2)));
    EXPECT_TRUE(showsAt(terminal.shown(), 6, 28, "    M A I N   M E N U    "));
    EXPECT_TRUE(showsAt(terminal.shown(), 23, 19, " Press selection to continue, or F1 to exit "));
}

TEST_F(EditMenu, ExitKeyEndsTheProgramFromTheEditor) {
    terminal.type(" 42").press(keys::f1);
    runProgram(program);
    EXPECT_TRUE(showsAt(console.screen(), 9, 22, "May the Lord of peace Himself give "));
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no pack was named";
}

}  // namespace
}  // namespace corvalin
