#include <sys/stat.h>

#include <cstdlib>

#include "editor_e2e_fixture.h"

namespace corvalin {
namespace {

// Packs shared with another program, as a user with two terminals, or an import script, has
// them: a card that a screen treats as saved is in the file, whatever the other one did.
class EditorSharing : public EditorProgramTest {
protected:
    // A second program in the same folder, at the first card screen of card entry for `name`.
    testing::AssertionResult startSecondAtCardEntry(const std::string& name) {
        second_ = std::make_unique<PtySession>(optionsFor(Start{}));
        PtySession& other = *second_;
        if (!other.waitForText(23, 20, kTitlePrompt)) return testing::AssertionFailure() << "no title";
        other.type("a");
        if (!other.waitForText(23, 19, kMenuPrompt)) return testing::AssertionFailure() << "no menu";
        other.type("4");
        if (!other.waitForText(6, 28, "    E D I T   M E N U    "))
            return testing::AssertionFailure() << "no edit menu";
        other.type("2");
        if (!other.waitFor([&] { return other.find("Name of Corvalindeth Packet to Edit: ").has_value(); })) {
            return testing::AssertionFailure() << "no name prompt";
        }
        other.type(name + "\r");
        return testing::AssertionSuccess();
    }
    // Types a card in `session` and confirms it once asked.
    static testing::AssertionResult typeAndConfirm(PtySession& session, const std::string& reference) {
        session.type(cardKeys(reference, {"a verse line of " + reference, "", "", "", "", ""}));
        if (!session.waitForText(11, 1, "Is everything correct ?  (Y/N)?")) {
            return testing::AssertionFailure() << "no question:\n" << session.numberedScreen();
        }
        session.type("y");
        if (!session.waitForText(12, 1, "Any more verses  (Y/N)?")) {
            return testing::AssertionFailure() << "not saved:\n" << session.numberedScreen();
        }
        return testing::AssertionSuccess();
    }
    static std::string record(const std::string& reference) {
        return cardRecord(reference, {"a verse line of " + reference, "", "", "", "", ""});
    }

    std::unique_ptr<PtySession> second_;
};

TEST_F(EditorSharing, TwoProgramsAddingCardsToOnePackKeepEveryConfirmedCard) {
    writePack("JOHN.PAK", samplePack(2));
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('2', "JOHN.PAK"));
    ASSERT_TRUE(shows(1, 1, "JOHN.PAK - Scripture Card # 3 "));
    ASSERT_TRUE(startSecondAtCardEntry("JOHN.PAK"));
    PtySession& other = *second_;
    ASSERT_TRUE(other.waitForText(1, 1, "JOHN.PAK - Scripture Card # 3 "));

    ASSERT_TRUE(typeAndConfirm(session(), "John 3:16"));
    ASSERT_TRUE(typeAndConfirm(other, "John 14:6"));
    // The second card went after the first one, and its screen says so.
    EXPECT_TRUE(other.waitForText(1, 1, "JOHN.PAK - Scripture Card # 4 "));
    session().type("y");
    ASSERT_TRUE(shows(1, 1, "JOHN.PAK - Scripture Card # 4 "));
    ASSERT_TRUE(typeAndConfirm(session(), "John 15:5"));
    EXPECT_TRUE(shows(1, 1, "JOHN.PAK - Scripture Card # 5 "));

    EXPECT_EQ(fileBytes("JOHN.PAK"),
              samplePack(2) + record("John 3:16") + record("John 14:6") + record("John 15:5"));
}

TEST_F(EditorSharing, APackReplacedByAnImportWhileBrowsedKeepsTheImportAndTakesTheNextEdit) {
    writePack("JOHN.PAK", samplePack(2));
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('3', "JOHN.PAK"));
    ASSERT_TRUE(shows(5, 4, "1: Reference >> Psalm 1:1"));

    const std::string text = (workingDirectory_ / "cards.txt").string();
    std::ofstream(text)
        << "John 1:1\nIn the beginning was the Word.\n\nJohn 1:2\nThe same was in the beginning.\n";
    const std::string import = std::string(CORVALIN_BINARY) + " import --force " + text + " " +
                               (workingDirectory_ / "JOHN.PAK").string();
    ASSERT_EQ(std::system(import.c_str()), 0);
    const std::string imported = fileBytes("JOHN.PAK");

    session().type("e");
    ASSERT_TRUE(shows(21, 1, "Enter Line Number to Edit >>> "));
    session().type("1Psalm 1:2\r");
    // Card 1 is not the card that was on the screen any more: it is not written over.
    ASSERT_TRUE(shows(21, 1, "Not saved: another program changed the card meanwhile."));
    EXPECT_TRUE(shows(5, 4, "1: Reference >> Psalm 1:2"));
    EXPECT_EQ(fileBytes("JOHN.PAK"), imported);

    session().press(Key::PageDown);
    ASSERT_TRUE(shows(5, 4, "1: Reference >> John 1:2"));
    session().type("e");
    ASSERT_TRUE(shows(21, 1, "Enter Line Number to Edit >>> "));
    session().type("1John 1:2 KJV\r");
    ASSERT_TRUE(shows(5, 4, "1: Reference >> John 1:2 KJV"));
    std::string expected = imported;
    expected.replace(441, 15, "John 1:2 KJV   ");
    EXPECT_EQ(fileBytes("JOHN.PAK"), expected);
}

// A paste runs through the fields it fills, but never answers a question for the user.
TEST_F(EditorSharing, APasteIntoACardStopsAtTheQuestion) {
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('2', "NEW.PAK"));
    ASSERT_TRUE(shows(3, 1, "LINE 1 Reference : ..............."));

    std::string paste;
    while (paste.size() < 500) paste += "yes and yes, and Yes again. ";
    session().type(paste.substr(0, 500));
    ASSERT_TRUE(shows(11, 1, "Is everything correct ?  (Y/N)?"));
    ASSERT_TRUE(session().waitForQuiet(std::chrono::milliseconds(300)));
    EXPECT_EQ(session().text(11, 32, 10), std::string(10, ' '))
        << "the question was answered" << screenForMessage();
    EXPECT_EQ(fileBytes("NEW.PAK"), "");

    session().type("n");
    ASSERT_TRUE(answer(12, "Enter Line Number to Edit >>> ", "1"));
    ASSERT_TRUE(shows(13, 1, "Reference : "));
}

// The user nobody, to whom a pack of mode 0444 may only be read.
TEST_F(EditorSharing, APackThatMayOnlyBeReadIsRefusedAtTheNamePrompt) {
    writePack("JOHN.PAK", samplePack(2));
    ASSERT_EQ(::chmod((workingDirectory_ / "JOHN.PAK").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(workingDirectory_.c_str(), 0755), 0);
    start(Start{.asOrdinaryUser = true});
    ASSERT_TRUE(reachMainMenu());
    session().type("4");
    ASSERT_TRUE(showsEditMenu());
    ASSERT_TRUE(namePack('2', "JOHN.PAK"));

    ASSERT_TRUE(shows(4, 1, "Cannot open JOHN.PAK: it may only be read, not changed."));
    EXPECT_TRUE(shows(5, 1, "Name of Corvalindeth Packet to Edit: .............."));
    EXPECT_EQ(fileBytes("JOHN.PAK"), samplePack(2));
}

}  // namespace
}  // namespace corvalin
