#include "editor_e2e_fixture.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

using EditorBrowser = EditorProgramTest;

const std::string kCard =
    cardRecord("John 3:16", {"For God so loved the world,", "", "", "", "", "but have everlasting life."});

TEST_F(EditorBrowser, OneCardPackBeepsAtBothEndsAndEditsAreWrittenInPlace) {
    writePack("JOHN.PAK", kCard);
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('3', "JOHN.PAK"));
    ASSERT_TRUE(shows(3, 30, " JOHN.PAK - VERSE 1 "));
    EXPECT_TRUE(shows(3, 1, "╔"));
    EXPECT_TRUE(shows(5, 4, "1: Reference >> John 3:16"));
    EXPECT_TRUE(shows(11, 4, "7 : but have everlasting life."));
    EXPECT_TRUE(shows(16, 33, " EDIT COMMANDS "));
    EXPECT_TRUE(shows(18, 10, "<Esc> - RETURN to Main Menu"));
    EXPECT_TRUE(shows(18, 42, "<PgDn> - SEARCH to END of file"));

    session().press(Key::PageDown);
    EXPECT_TRUE(session().waitFor([&] { return session().bellCount() == 1; }))
        << "Page Down on the last card";
    session().press(Key::PageUp);
    EXPECT_TRUE(session().waitFor([&] { return session().bellCount() == 2; })) << "Page Up on the first card";

    session().type("e");
    ASSERT_TRUE(shows(21, 1, "Enter Line Number to Edit >>> "));
    session().type("1");
    ASSERT_TRUE(shows(22, 1, "Reference : ..............."));
    session().type("Jn 3:16\r");
    ASSERT_TRUE(shows(5, 4, "1: Reference >> Jn 3:16         "));
    session().type("E");
    ASSERT_TRUE(shows(21, 1, "Enter Line Number to Edit >>> "));
    session().type("7");
    ASSERT_TRUE(shows(22, 1, ": ......"));
    session().type("but have everlasting life. Amen.\r");
    ASSERT_TRUE(shows(11, 4, "7 : but have everlasting life. Amen."));

    std::string expected = kCard;
    expected.replace(0, 15, padded("Jn 3:16", 15));
    expected.replace(371, 70, padded("but have everlasting life. Amen.", 70));
    EXPECT_EQ(fileBytes("JOHN.PAK"), expected);

    session().press(Key::Escape);
    ASSERT_TRUE(showsEditMenu());
    ASSERT_TRUE(namePack('3', "JOHN.PAK"));
    EXPECT_TRUE(shows(5, 4, "1: Reference >> Jn 3:16"));
    EXPECT_TRUE(shows(11, 4, "7 : but have everlasting life. Amen."));
}

TEST_F(EditorBrowser, NameThatDoesNotExistAsksAgainAndAnEmptyNameGoesBackToTheMenu) {
    writePack("JOHN.PAK", kCard);
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('3', "NOSUCH.PAK"));
    ASSERT_TRUE(session().waitFor([&] { return session().find("..............").has_value(); }));
    EXPECT_TRUE(shows(2, 1, "JOHN    .PAK"));
    EXPECT_TRUE(shows(5, 1, "Name of Corvalindeth Packet to Search: .............."));
    EXPECT_FALSE(exists("NOSUCH.PAK"));
    session().press(Key::Enter);
    ASSERT_TRUE(showsEditMenu());
    EXPECT_FALSE(exists("NOSUCH.PAK"));
    EXPECT_EQ(fileBytes("JOHN.PAK"), kCard);
}

}  // namespace
}  // namespace corvalin
