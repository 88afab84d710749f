#include "editor_e2e_fixture.h"

namespace corvalin {
namespace {

using EditorCardEntry = EditorProgramTest;

const std::array<std::string, 6> kLines = {
    "For God so loved the world, that he gave his only begotten Son, that",
    "whosoever believeth in him should not perish,",
    "but have everlasting life.",
    "",
    "",
    "",
};

TEST_F(EditorCardEntry, NewPackHoldsExactlyTheConfirmedCard) {
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('2', "JOHN.PAK"));
    ASSERT_TRUE(shows(1, 1, "JOHN.PAK - Scripture Card # 1 "));
    ASSERT_TRUE(shows(3, 1, "LINE 1 Reference : ..............."));
    EXPECT_TRUE(isBrightYellowOnBlack(session().style(3, 1), "xterm-256color"));
    EXPECT_TRUE(exists("JOHN.PAK"));

    session().type(cardKeys("John 3:16", kLines));
    ASSERT_TRUE(shows(11, 1, "Is everything correct ?  (Y/N)?"));
    EXPECT_TRUE(shows(4, 1, "LINE 2 : " + kLines[0]));
    EXPECT_EQ(session().bellCount(), 5) << "the first verse line warns at its 60th place and from its 66th";
    session().type("y");
    ASSERT_TRUE(shows(12, 1, "Any more verses  (Y/N)?"));
    EXPECT_EQ(fileBytes("JOHN.PAK"), cardRecord("John 3:16", kLines)) << "on disk before the next question";

    session().type("n");
    ASSERT_TRUE(showsEditMenu());
    EXPECT_TRUE(session().waitFor([&] { return session().bellCount() == 6; })) << "a beep on leaving";
    session().type("4");
    ASSERT_TRUE(showsMainMenu());
    session().type("6");
    ASSERT_TRUE(session().waitForExit().has_value());
    EXPECT_EQ(fileBytes("JOHN.PAK"), cardRecord("John 3:16", kLines));
}

TEST_F(EditorCardEntry, PackOfTwelveCardsIsContinuedAtCardThirteen) {
    writePack("JOHN.PAK", samplePack(12));
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('2', "JOHN.PAK"));
    ASSERT_TRUE(shows(1, 1, "JOHN.PAK - Scripture Card # 13 "));
    session().type(cardKeys("John 3:16", kLines));
    ASSERT_TRUE(answer(11, "Is everything correct ?  (Y/N)?", "n"));
    ASSERT_TRUE(answer(12, "Enter Line Number to Edit >>> ", "1John 3:16 KJV\r"));
    ASSERT_TRUE(shows(13, 1, "Reference : John 3:16 KJV "));
    ASSERT_TRUE(answer(14, "Is everything correct ?  (Y/N)?", "y"));
    ASSERT_TRUE(answer(15, "Any more verses  (Y/N)?", "y"));
    ASSERT_TRUE(shows(1, 1, "JOHN.PAK - Scripture Card # 14 "));
    session().type(cardKeys("Psalm 119:11", {"Thy word have I hid in mine heart,", "", "", "", "",
                                             "that I might not sin against thee."}));
    ASSERT_TRUE(answer(11, "Is everything correct ?  (Y/N)?", "y"));
    ASSERT_TRUE(answer(12, "Any more verses  (Y/N)?", "n"));
    ASSERT_TRUE(showsEditMenu());
    EXPECT_EQ(fileBytes("JOHN.PAK"),
              samplePack(12) + cardRecord("John 3:16 KJV", kLines) +
                  cardRecord("Psalm 119:11", {"Thy word have I hid in mine heart,", "", "", "", "",
                                              "that I might not sin against thee."}));
}

// Tab in the empty first verse line fills the verse from the installed Bible, shown as if typed.
TEST_F(EditorCardEntry, TabFillsTheVerseLinesFromTheBible) {
    ASSERT_TRUE(reachEditMenu());
    ASSERT_TRUE(namePack('2', "JOHN.PAK"));
    ASSERT_TRUE(shows(3, 1, "LINE 1 Reference : "));
    session().type("Hezekiah 1:1\r");
    ASSERT_TRUE(shows(4, 1, "LINE 2 : ...."));
    session().press(Key::Tab);
    ASSERT_TRUE(shows(11, 1, "no such verse: Hezekiah 1:1"));
    EXPECT_TRUE(session().waitFor([&] { return session().bellCount() > 0; })) << "a beep says no";
    EXPECT_TRUE(shows(4, 1, "LINE 2 : ...."));

    session().type("\r\r\r\r\r\r");
    ASSERT_TRUE(answer(11, "Is everything correct ?  (Y/N)?", "n"));
    ASSERT_TRUE(answer(12, "Enter Line Number to Edit >>> ", "1John 3:16\r"));
    ASSERT_TRUE(answer(14, "Is everything correct ?  (Y/N)?", "y"));
    ASSERT_TRUE(answer(15, "Any more verses  (Y/N)?", "y"));
    ASSERT_TRUE(shows(1, 1, "JOHN.PAK - Scripture Card # 2 "));
    session().type("John 3:16\r");
    ASSERT_TRUE(shows(4, 1, "LINE 2 : ...."));
    session().press(Key::Tab);
    ASSERT_TRUE(shows(4, 1, "LINE 2 : " + kLines[0]));
    EXPECT_TRUE(shows(5, 1, "LINE 3 : whosoever believeth in him should not perish, but have everlasting "));
    EXPECT_TRUE(shows(6, 1, "LINE 4 : life. "));
    EXPECT_TRUE(shows(9, 1, "LINE 7 :  "));
    ASSERT_TRUE(answer(11, "Is everything correct ?  (Y/N)?", "y"));
    ASSERT_TRUE(answer(12, "Any more verses  (Y/N)?", "n"));
    ASSERT_TRUE(showsEditMenu());
    EXPECT_EQ(fileBytes("JOHN.PAK").substr(441),
              cardRecord("John 3:16",
                         {kLines[0], "whosoever believeth in him should not perish, but have everlasting",
                          "life.", "", "", ""}));
}

}  // namespace
}  // namespace corvalin
