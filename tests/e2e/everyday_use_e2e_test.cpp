// Everyday use, as a new user meets it: the installed program with a pack folder of its own,
// names typed in lower case, and the ways out of a drill and of a correction.

#include <cstdlib>
#include <filesystem>

#include "editor_e2e_fixture.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

using EverydayUse = EditorProgramTest;

// Installed into a prefix of its own and started in an empty folder, with a home of its own:
// the program makes the user's pack folder, with the sample packs, and lists it.
TEST_F(EverydayUse, TheInstalledProgramStartedInAnEmptyFolderListsTheSamplePacksOfTheUsersFolder) {
    const fs::path prefix = workingDirectory_ / "prefix";
    const fs::path home = workingDirectory_ / "home";
    const fs::path empty = workingDirectory_ / "empty";
    fs::create_directories(home);
    fs::create_directories(empty);
    const std::string install = std::string(CORVALIN_CMAKE) + " --install " + CORVALIN_BUILD_FOLDER +
                                " --prefix " + prefix.string() + " > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;

    PtyOptions options = optionsFor(Start{});
    options.command = {(prefix / "bin" / "corvalin").string()};
    options.workingDirectory = empty;
    options.extraEnvironment = {{"HOME", home.string()}};
    session_ = std::make_unique<PtySession>(options);
    ASSERT_TRUE(reachMainMenu());
    session().type("1");

    const fs::path own = home / ".local" / "share" / "corvalin" / "packs";
    ASSERT_TRUE(shows(1, 1, own.string()));
    EXPECT_TRUE(shows(2, 1, "BEATITUD.PAK      CHARITY .PAK      JOHN    .PAK      PSALM23 .PAK      "));
    EXPECT_TRUE(shows(3, 1, "ROMROAD .PAK      "));
    EXPECT_TRUE(fs::is_empty(empty)) << "nothing is made where it was started";
    EXPECT_EQ(readFile(own / "JOHN.PAK"), readFile(prefix / "share" / "corvalin" / "JOHN.PAK"));
}

TEST_F(EverydayUse, ALowerCaseNameAtTheDrillPromptLoadsThePackInUpperCase) {
    writePack("JOHN.PAK", samplePack(3));
    start(Start{});
    ASSERT_TRUE(reachMainMenu());
    session().type("1");
    ASSERT_TRUE(shows(22, 25, "Memory Pack Name? "));
    session().type("john.pak\r");
    ASSERT_TRUE(shows(10, 29, " 1 - REFERENCE to VERSE"));
    session().type("1");
    ASSERT_TRUE(shows(23, 20, " Press any key to continue, or F1 to exit "));
    session().type(" ");
    ASSERT_TRUE(shows(23, 31, " Select 1, 2, or 3 "));
    EXPECT_TRUE(shows(2, 38, "john.pak")) << "the name as typed";
    // Escape at the grading prompt ends the drill there, the score as it stands.
    session().press(Key::Escape);
    ASSERT_TRUE(shows(17, 18, "   The drill was ended: the rest wait unasked "));
    EXPECT_TRUE(shows(23, 20, "      Press any key to return to Menu     "));
    EXPECT_TRUE(shows(3, 61, "VERSES LEFT =  3 "));
    session().type("x");
    EXPECT_TRUE(showsMainMenu());
}

// Escape at the line number gives the correction up: the pack stays byte for byte as it was.
TEST_F(EverydayUse, EscapeAtTheLineNumberLeavesThePackAsItWas) {
    writePack("JOHN.PAK", samplePack(2));
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('3', "JOHN.PAK"));
    ASSERT_TRUE(shows(3, 30, " JOHN.PAK - VERSE 1 "));
    session().type("e");
    ASSERT_TRUE(shows(21, 1, "Enter Line Number to Edit >>> "));
    session().press(Key::Escape);
    ASSERT_TRUE(session().waitFor([&] { return session().text(21, 1, 30) == std::string(30, ' '); }));
    session().press(Key::Escape);
    ASSERT_TRUE(showsEditMenu());
    EXPECT_EQ(fileBytes("JOHN.PAK"), samplePack(2));
}

// A verse line filled in the middle of a word: the word goes on at the start of the next line.
TEST_F(EverydayUse, AWordThatFillsAVerseLineIsCarriedToTheNextLine) {
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('2', "JOHN.PAK"));
    ASSERT_TRUE(shows(3, 1, "LINE 1 Reference : "));
    session().type(
        "John 3:16\rFor God so loved the world, that he gave his only begotten Son, that whosoever");
    ASSERT_TRUE(shows(5, 1, "LINE 3 : whosoever"));
    EXPECT_TRUE(
        shows(4, 1, "LINE 2 : For God so loved the world, that he gave his only begotten Son, that  "));
}

}  // namespace
}  // namespace corvalin
