#include "bible/bible_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bible/bible_choice.h"
#include "card_texts.h"
#include "environment_setting.h"
#include "subprocess.h"

// The look-up through the built plugin and the SWORD modules installed on this machine: the
// King James Version (engKJV2006eb) and the World English Bible (engWEB2015eb).

namespace corvalin {
namespace {

using testing::EnvironmentSetting;
using testing::joinedText;
using testing::shownLines;
using testing::shownReferences;
using Strings = std::vector<std::string>;

class InstalledBibles : public ::testing::Test {
protected:
    BibleLibrary library_{{CORVALIN_SWORD_PLUGIN}};
};

TEST_F(InstalledBibles, AreListedWithTheirNamesLanguagesAndDescriptions) {
    const Result<std::vector<BibleModule>> listing = library_.bibles();
    ASSERT_TRUE(listing) << listing.failure().what();
    ASSERT_EQ(listing->size(), 3u);
    EXPECT_EQ((*listing)[0].name, "engKJV2006eb");
    EXPECT_EQ((*listing)[0].abbreviation, "KJV");
    EXPECT_EQ((*listing)[0].language, "en");
    EXPECT_EQ((*listing)[0].description, "King James Version");
    EXPECT_EQ((*listing)[1].name, "engWEB2015eb");
    EXPECT_EQ((*listing)[1].abbreviation, "WEB");
    EXPECT_EQ((*listing)[1].description, "World English Bible with Deuterocanon");
    EXPECT_EQ((*listing)[2].name, "spaRV1909eb");
    EXPECT_EQ((*listing)[2].abbreviation, "RV1909");
    EXPECT_EQ((*listing)[2].language, "es");
}

TEST_F(InstalledBibles, GiveTheKingJamesTextOfJohn3_16OnOneCard) {
    const Result<LookedUpCards> looked = library_.cards("John 3:16", "KJV");
    ASSERT_TRUE(looked) << looked.failure().what();
    ASSERT_EQ(looked->cards.size(), 1u);
    EXPECT_EQ(looked->cards[0].reference, "John 3:16      ");
    EXPECT_EQ(
        shownLines(looked->cards[0]),
        (Strings{"For God so loved the world, that he gave his only begotten Son, that",
                 "whosoever believeth in him should not perish, but have everlasting", "life.", "", "", ""}));
}

// A reference looked up in a Bible, and the text or the problem it gives.
struct LookUpCase {
    const char* bible;
    const char* reference;
    const char* expected;
};

class PlainVerseText : public InstalledBibles, public ::testing::WithParamInterface<LookUpCase> {};

TEST_P(PlainVerseText, HasNoMarkupAndNoWordsRunTogether) {
    const Result<LookedUpCards> looked = library_.cards(GetParam().reference, GetParam().bible);
    ASSERT_TRUE(looked) << looked.failure().what();
    EXPECT_EQ(joinedText(looked->cards), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    KingJamesAndWorldEnglish, PlainVerseText,
    ::testing::Values(
        // A footnote stands between "God" and "created" with no blank on either side.
        LookUpCase{"WEB", "Gen 1:1", "In the beginning, God created the heavens and the earth."},
        LookUpCase{
            "WEB", "Gen 4:1",
            "The man knew Eve his wife. She conceived, and gave birth to Cain, and said, \"I have gotten "
            "a man with Yahweh's help.\""},
        // ... and here before a bracket, which takes no blank.
        LookUpCase{
            "WEB", "Exod 30:13",
            "They shall give this, everyone who passes over to those who are counted, half a shekel "
            "according to the shekel of the sanctuary (the shekel is twenty gerahs); half a shekel for "
            "an offering to Yahweh."},
        // A psalm's title and the lines of its poetry.
        LookUpCase{"WEB", "Ps 23:1", "Yahweh is my shepherd; I shall lack nothing."},
        LookUpCase{"KJV", "Ps 23:1", "The LORD is my shepherd; I shall not want."},
        // The module keeps a marker of its USFM source: "by my name \nd JEHOVAH".
        LookUpCase{
            "KJV", "Exod 6:3",
            "And I appeared unto Abraham, unto Isaac, and unto Jacob, by the name of God Almighty, but "
            "by my name JEHOVAH was I not known to them."}));

struct ReferenceCase {
    const char* reference;
    Strings cardReferences;
};

class CardReferences : public InstalledBibles, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(CardReferences, AreShortAndSplitLongPassagesIntoConsecutiveVerses) {
    const Result<LookedUpCards> looked = library_.cards(GetParam().reference, "KJV");
    ASSERT_TRUE(looked) << looked.failure().what();
    EXPECT_EQ(shownReferences(looked->cards), GetParam().cardReferences);
}

INSTANTIATE_TEST_SUITE_P(
    KingJames, CardReferences,
    ::testing::Values(ReferenceCase{"Jn 3:16-18", {"John 3:16-17", "John 3:18"}},
                      ReferenceCase{"Rom 3:23; 6:23", {"Rom 3:23", "Rom 6:23"}},
                      ReferenceCase{"Ps 23", {"Ps 23:1-3", "Ps 23:4-6"}},
                      ReferenceCase{"1 Corinthians 13:4-7", {"1 Cor 13:4-7"}},
                      ReferenceCase{"Ps 119:105", {"Ps 119:105"}}, ReferenceCase{"Jude 3", {"Jude 1:3"}},
                      ReferenceCase{"Esth 8:8-10", {"Esth 8:8", "Esth 8:9a", "Esth 8:9b", "Esth 8:10"}},
                      ReferenceCase{"Gen 1:1-2:3",
                                    {"Gen 1:1-4", "Gen 1:5-7", "Gen 1:8-10", "Gen 1:11-13", "Gen 1:14-16",
                                     "Gen 1:17-20", "Gen 1:21-23", "Gen 1:24-25", "Gen 1:26-27", "Gen 1:28",
                                     "Gen 1:29", "Gen 1:30-31", "Gen 2:1-3"}}));

TEST_F(InstalledBibles, SplitAPassageWithEveryVerseOnceAndInOrder) {
    std::vector<ScriptureCard> oneByOne;
    for (const std::string verse : {"Ps 23:1", "Ps 23:2", "Ps 23:3", "Ps 23:4", "Ps 23:5", "Ps 23:6"}) {
        const Result<LookedUpCards> looked = library_.cards(verse, "KJV");
        oneByOne.insert(oneByOne.end(), looked->cards.begin(), looked->cards.end());
    }
    EXPECT_EQ(joinedText(library_.cards("Ps 23", "KJV")->cards), joinedText(oneByOne));
}

class LookUpProblems : public InstalledBibles, public ::testing::WithParamInterface<LookUpCase> {};

TEST_P(LookUpProblems, AreToldPlainly) {
    const Result<LookedUpCards> looked = library_.cards(GetParam().reference, GetParam().bible);
    ASSERT_FALSE(looked);
    EXPECT_EQ(std::string(looked.failure().what()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    KingJamesAndWorldEnglish, LookUpProblems,
    ::testing::Values(
        LookUpCase{"KJV", "John 99:1", "no such verse: John 99:1"},
        LookUpCase{"KJV", "John 3:99", "no such verse: John 3:99"},
        LookUpCase{"KJV", "John 3:16-99", "no such verse: John 3:16-99"},
        LookUpCase{"KJV", "Ps 23:6-1", "no such verse: Ps 23:6-1"},
        LookUpCase{"KJV", "Xyz 1:1", "no such verse: Xyz 1:1"},
        LookUpCase{"KJV", "hello", "no such verse: hello"}, LookUpCase{"KJV", "3:16", "no such verse: 3:16"},
        LookUpCase{"KJV", "Tobit 1:1", "no such verse: Tobit 1:1"},
        LookUpCase{"KJV", " ", "no reference: name a verse, such as John 3:16"},
        // Numbers that SWORD would read wrapped at 2^32, or as something else.
        LookUpCase{"KJV", "John 3:4294967312",
                   "John 3:4294967312: 4294967312 is past every chapter and verse"},
        LookUpCase{"KJV", "John 4294967299:16",
                   "John 4294967299:16: 4294967299 is past every chapter and verse"},
        LookUpCase{"KJV", "John 3:2147483664",
                   "John 3:2147483664: 2147483664 is past every chapter and verse"},
        LookUpCase{"KJV", "John 3:-16", "John 3:-16: -16 is no chapter or verse"},
        LookUpCase{"KJV", "Jn 3:16 and more words",
                   "Jn 3:16 and more words: \"and more words\" is not part of a reference"},
        LookUpCase{"KJV", "J 3:16",
                   "J 3:16: J could be any of Josh, Judg, Job, Jer, Joel, Jonah, John, Jas, Jude, Jdt, Jub"},
        LookUpCase{"KJV", "Ph 4:13", "Ph 4:13: Ph could be any of Phil, Phlm"},
        LookUpCase{"KJV", "Ge-;Ge-;Ge-;Ge-", "Ge-;Ge-;Ge-;Ge- names more than a pack can hold"},
        LookUpCase{"KJV", "Ps 1-150", "Ps 1-150 names more than a pack can hold"},
        LookUpCase{"WEB", "Luke 17:36", "WEB has no text for Luke 17:36"},
        LookUpCase{"NIV", "John 3:16",
                   "no Bible NIV is installed; there are KJV (King James Version), WEB (World "
                   "English Bible with Deuterocanon), RV1909 (Reina Valera 1909)"}));

struct ChoiceCase {
    const char* wanted;
    std::optional<std::string> setting;  // CORVALIN_BIBLE
    const char* chosen;
};

class BibleChoice : public InstalledBibles, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(BibleChoice, GoesByNameOrAbbreviationInAnyCase) {
    BibleLibrary library({CORVALIN_SWORD_PLUGIN}, GetParam().setting.value_or(""));
    const Result<LookedUpCards> looked = library.cards("John 3:16", GetParam().wanted);
    ASSERT_TRUE(looked) << looked.failure().what();
    EXPECT_EQ(looked->bible.name, GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(KingJamesAndWorldEnglish, BibleChoice,
                         ::testing::Values(ChoiceCase{"web", std::nullopt, "engWEB2015eb"},
                                           ChoiceCase{"Kjv", std::nullopt, "engKJV2006eb"},
                                           ChoiceCase{"ENGWEB2015EB", std::nullopt, "engWEB2015eb"},
                                           ChoiceCase{"", "wEb", "engWEB2015eb"},
                                           ChoiceCase{"KJV", "WEB", "engKJV2006eb"},
                                           ChoiceCase{"", std::nullopt, "engKJV2006eb"},
                                           ChoiceCase{"", "", "engKJV2006eb"}));

// A SWORD library of the test's own, in place of the installed one.
class OwnSwordLibrary : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(folder_ / "mods.d"); }

    void addModule(const std::string& name, const std::string& conf) const {
        writeFile(folder_ / "mods.d" / (name + ".conf"), conf);
    }

    ScratchFolder folder_;
    EnvironmentSetting library_{"SWORD_PATH", folder_.path().string()};
    // SWORD adds the modules of ~/.sword to any library.
    EnvironmentSetting home_{"HOME", folder_.path().string()};
    BibleLibrary bibles_{{CORVALIN_SWORD_PLUGIN}};
};

TEST_F(OwnSwordLibrary, WithoutModulesListsNoBibleAndSaysWhyNothingIsLookedUp) {
    const Result<std::vector<BibleModule>> listing = bibles_.bibles();
    EXPECT_TRUE(listing);
    EXPECT_TRUE(listing->empty());
    const Result<LookedUpCards> looked = bibles_.cards("John 3:16");
    ASSERT_FALSE(looked);
    EXPECT_EQ(std::string(looked.failure().what()), noBibleInstalled);
    EXPECT_NE(std::string(looked.failure().what()).find("sudo apt install sword-text-kjv"),
              std::string::npos);
}

TEST_F(OwnSwordLibrary, ListsOnlyBibleTextsAndSaysWhenABibleHasLostItsText) {
    addModule("lost",
              "[Lost]\nDataPath=./modules/texts/ztext/lost/\nModDrv=zText\nSourceType=OSIS\n"
              "Encoding=UTF-8\nCompressType=ZIP\nBlockType=BOOK\nLang=en\nDescription=Files gone\n");
    addModule("notes",
              "[Notes]\nDataPath=./modules/comments/zcom/notes/\nModDrv=zCom\nDescription=A commentary\n");
    addModule("damaged", "[Damaged\n\x01\x02 = =\n");
    const Result<std::vector<BibleModule>> listing = bibles_.bibles();
    ASSERT_TRUE(listing) << listing.failure().what();
    ASSERT_EQ(listing->size(), 1u);
    EXPECT_EQ((*listing)[0].name, "Lost");
    EXPECT_EQ((*listing)[0].abbreviation, "Lost");
    const Result<LookedUpCards> looked = bibles_.cards("John 3:16", "lost");
    ASSERT_FALSE(looked);
    EXPECT_EQ(std::string(looked.failure().what()), "Lost has no text for John 3:16");
}

// The King James Version of the Debian package, copied into the test's own library with one of
// its files overwritten in the middle.
struct DamageCase {
    const char* file;
    const char* reference;
};

class DamagedModule : public OwnSwordLibrary, public ::testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override {
        OwnSwordLibrary::SetUp();
        const std::filesystem::path installed = "/usr/share/sword";
        const std::string data = "modules/texts/ztext/engKJV2006eb";
        std::filesystem::create_directories(folder_ / data);
        std::filesystem::copy(installed / "mods.d/engKJV2006eb.conf", folder_ / "mods.d");
        std::filesystem::copy(installed / data, folder_ / data);
        const std::filesystem::path damaged = folder_ / data / GetParam().file;
        std::string bytes = readFile(damaged);
        bytes.replace(bytes.size() / 3, bytes.size() / 3, bytes.size() / 3, '\xA5');
        writeFile(damaged, bytes);
    }
};

// Once, SWORD filled 3.5 GB for minutes and wrote its reports over the screen.
TEST_P(DamagedModule, IsToldOfInOneMessageAtOnce) {
    const Result<LookedUpCards> looked = bibles_.cards(GetParam().reference);
    ASSERT_FALSE(looked);
    EXPECT_EQ(looked.failure().kind(), FailureKind::Damaged);
    const std::string message = looked.failure().what();
    EXPECT_TRUE(message.starts_with("the files of the Bible engKJV2006eb cannot be read (")) << message;
    EXPECT_TRUE(message.ends_with("): install its package again")) << message;

    const ProgramRun run = runCorvalin(
        {"lookup", GetParam().reference},
        {.environment = {"SWORD_PATH=" + folder_.path().string(), "HOME=" + folder_.path().string()}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "corvalin: " + message + "\n") << "SWORD's own reports are in the message alone";
}

INSTANTIATE_TEST_SUITE_P(KingJames, DamagedModule,
                         ::testing::Values(DamageCase{"ot.bzs", "Ps 119"}, DamageCase{"ot.bzv", "1 Kgs 8"},
                                           DamageCase{"ot.bzz", "Ps 119"}, DamageCase{"nt.bzv", "John 3"}));

TEST_F(InstalledBibles, TakeReferencesInTheBiblesOwnLanguageAndNameItsBooksSo) {
    for (const char* reference : {"Juan 3:16", "John 3:16", "San Juan 3:16"}) {
        const Result<LookedUpCards> looked = library_.cards(reference, "RV1909");
        ASSERT_TRUE(looked) << looked.failure().what();
        EXPECT_EQ(shownReferences(looked->cards), Strings{"Juan 3:16"}) << reference;
    }
    EXPECT_EQ(shownReferences(library_.cards("Apocalipsis 22:21", "RV1909")->cards), Strings{"Apoc 22:21"});
}

TEST_F(InstalledBibles, NameVersesFromTheirPlacesAloneAndAsFarAsAPackGoes) {
    const Result<std::vector<VersePlace>> psalm = library_.versesNamed("Ps 119");
    ASSERT_TRUE(psalm) << psalm.failure().what();
    EXPECT_EQ(psalm->size(), 176u);
    EXPECT_EQ(psalm->back(), (VersePlace{"Ps", 119, 176}));
    EXPECT_TRUE(library_.versesNamed("Gen-Deut").failedWith(FailureKind::PackFull));
}

}  // namespace
}  // namespace corvalin
