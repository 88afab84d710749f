// The Bible commands as a user meets them, against the installed SWORD modules.

#include <gtest/gtest.h>

#include <filesystem>

#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

constexpr const char* kJohn316 =
    "John 3:16\n"
    "For God so loved the world, that he gave his only begotten Son, that\n"
    "whosoever believeth in him should not perish, but have everlasting\n"
    "life.\n";

TEST(BibleCommands, BiblesListsTheInstalledBiblesOneALine) {
    const ProgramRun run = runCorvalin({"bibles"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("engKJV2006eb  KJV     en  King James Version\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("engWEB2015eb  WEB     en  World English Bible"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("spaRV1909eb   RV1909  es  Reina Valera 1909\n"), std::string::npos) << run.out;
}

// A SWORD library without modules (SWORD also reads ~/.sword, so HOME goes with it).
TEST(BibleCommands, WithoutABibleTheyEndSayingHowToInstallOne) {
    const ScratchFolder library;
    std::filesystem::create_directory(library / "mods.d");
    const RunOptions options{
        .environment = {"SWORD_PATH=" + library.path().string(), "HOME=" + library.path().string()}};
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"bibles"}, {"lookup", "John", "3:16"}}) {
        const ProgramRun run = runCorvalin(words, options);
        EXPECT_EQ(run.status, 1) << words.front();
        EXPECT_NE(run.err.find("sudo apt install sword-text-kjv"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Started with standard streams closed, as a script or a service may start it: no file the
// program opens takes their place, and so SWORD's configuration is not taken for standard input.
TEST(BibleCommands, FindTheInstalledBibleWithTheStandardStreamsClosed) {
    const ScratchFolder folder;
    const struct {
        const char* what;
        std::vector<std::string> words;
        RunOptions options;
        int status;
        std::string outHolds;
        std::string err;
    } cases[] = {
        {"lookup, input closed", {"lookup", "John 3:16"}, {.inputClosed = true}, 0, kJohn316, ""},
        {"lookup, input and errors closed",
         {"lookup", "John 3:16"},
         {.inputClosed = true, .errorsClosed = true},
         0,
         kJohn316,
         ""},
        {"bibles, input closed", {"bibles"}, {.inputClosed = true}, 0, "engKJV2006eb  KJV ", ""},
        {"bibles, input and output closed",
         {"bibles"},
         {.inputClosed = true, .output = Output::Closed},
         1,
         "",
         "corvalin: standard output: Bad file descriptor\n"},
        {"add, input closed",
         {"add", "NEW.PAK", "Rom 6:23"},
         {.inputClosed = true},
         0,
         "NEW.PAK: added 1 card, now 1 card\n",
         ""},
    };
    for (const auto& c : cases) {
        RunOptions options = c.options;
        options.folder = folder.path();
        const ProgramRun run = runCorvalin(c.words, options);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_NE(run.out.find(c.outHolds), std::string::npos) << c.what << ": " << run.out;
        EXPECT_EQ(run.err, c.err) << c.what;
    }
}

TEST(BibleCommands, LookupWritesTheCardsAsImportReadsThem) {
    const ProgramRun unquoted = runCorvalin({"lookup", "John", "3:16"});
    EXPECT_EQ(unquoted.status, 0) << unquoted.err;
    EXPECT_EQ(unquoted.out, kJohn316);
    const ProgramRun two = runCorvalin({"lookup", "Jn 3:16; Rom 6:23", "--bible", "kjv"});
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.out, std::string(kJohn316) +
                           "\nRom 6:23\nFor the wages of sin is death; but the gift of God is eternal life\n"
                           "through Jesus Christ our Lord.\n");

    const ScratchFolder folder;
    const ProgramRun imported =
        runCorvalin({"import", "-", "JOHN.PAK"}, {.input = unquoted.out, .folder = folder.path()});
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(readFile(folder / "JOHN.PAK"),
              cardRecord("John 3:16", {"For God so loved the world, that he gave his only begotten Son, that",
                                       "whosoever believeth in him should not perish, but have everlasting",
                                       "life.", "", "", ""}));
}

TEST(BibleCommands, AnUnknownVerseIsNamed) {
    for (const char* reference : {"Hezekiah 1:1", "John 99:1"}) {
        const ProgramRun run = runCorvalin({"lookup", reference});
        EXPECT_EQ(run.status, 1) << reference;
        EXPECT_EQ(run.err, "corvalin: no such verse: " + std::string(reference) + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(BibleCommands, AddAppendsToAPackAndRefusesWhatWouldPassAHundredAndTwentyCards) {
    const ScratchFolder folder;
    const ProgramRun added = runCorvalin({"add", "NEW.PAK", "Rom", "6:23"}, {.folder = folder.path()});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out, "NEW.PAK: added 1 card, now 1 card\n");
    EXPECT_EQ(readFile(folder / "NEW.PAK"),
              cardRecord("Rom 6:23", {"For the wages of sin is death; but the gift of God is eternal life",
                                      "through Jesus Christ our Lord.", "", "", "", ""}));

    writeFile(folder / "FULL.PAK", samplePack(118));
    const ProgramRun refused = runCorvalin({"add", "FULL.PAK", "Ps 23"}, {.folder = folder.path()});
    EXPECT_EQ(refused.status, 0) << "Ps 23 is two cards: 120 fit";
    const ProgramRun past = runCorvalin({"add", "FULL.PAK", "John 3:16"}, {.folder = folder.path()});
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err,
              "corvalin: FULL.PAK: it holds 120 cards; 1 more would pass the 120 that a pack can hold\n");
    EXPECT_EQ(readFile(folder / "FULL.PAK").size(), 120u * 441u);

    const ProgramRun unknown = runCorvalin({"add", "NONE.PAK", "Hezekiah 1:1"}, {.folder = folder.path()});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "NONE.PAK")) << "no pack is made for nothing";
}

// Each passage is written as soon as it is looked up, so that thousands of references take the
// memory of one; the text is as import reads it, a blank line after every card but the last.
TEST(BibleCommands, LookupOfManyPassagesWritesTheCardsOfEachInTurn) {
    const std::vector<std::string> references = {"Ps 23", "Esth 8:9", "John 3:16", "Rom 3:23; 6:23"};
    std::string eachInTurn;
    std::vector<std::string> words = {"lookup"};
    for (int round = 0; round < 10; ++round) {
        for (const std::string& reference : references) {
            const ProgramRun alone = runCorvalin({"lookup", reference});
            ASSERT_EQ(alone.status, 0) << alone.err;
            eachInTurn += (eachInTurn.empty() ? "" : "\n") + alone.out;
            words.push_back(reference);
        }
    }
    const ProgramRun all = runCorvalin(words);
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, eachInTurn);
}

// The cards are counted as each passage is looked up: once they pass what the pack can take, the
// references after them are not looked up (the unknown one last is never seen), and nothing is
// written. Passages the pack holds already are not added, and so do not count.
TEST(BibleCommands, AddRefusesAsSoonAsTheCardsPassWhatThePackCanTake) {
    const ScratchFolder folder;
    std::vector<std::string> psalms = {"add", "PSALMS.PAK"};
    psalms.insert(psalms.end(), 2000, "Ps 119");  // 35 cards each
    psalms.emplace_back("Hezekiah 1:1");
    const ProgramRun psalmsRun = runCorvalin(psalms, {.folder = folder.path()});
    EXPECT_EQ(psalmsRun.status, 1);
    EXPECT_EQ(psalmsRun.err,
              "corvalin: PSALMS.PAK: it holds 0 cards; 140 more would pass the 120 that a pack can hold\n");
    EXPECT_TRUE(folder.names().empty()) << "no pack is made for cards refused";

    writeFile(folder / "DAILY.PAK", samplePack(118));
    const ProgramRun past =
        runCorvalin({"add", "DAILY.PAK", "Ps 23", "John 3:16", "Hezekiah 1:1"}, {.folder = folder.path()});
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err,
              "corvalin: DAILY.PAK: it holds 118 cards; 3 more would pass the 120 that a pack can hold\n");
    EXPECT_EQ(readFile(folder / "DAILY.PAK"), samplePack(118));

    ASSERT_EQ(runCorvalin({"add", "DAILY.PAK", "Ps 23"}, {.folder = folder.path()}).status, 0);
    const ProgramRun held = runCorvalin({"add", "DAILY.PAK", "Ps 23", "Ps 23"}, {.folder = folder.path()});
    EXPECT_EQ(held.status, 0) << held.err;
    EXPECT_EQ(held.out, "DAILY.PAK: added 0 cards, now 120 cards\n");
}

TEST(BibleCommands, AddLeavesAPackThatIsNotSoundAsItIs) {
    const ScratchFolder folder;
    const std::string partial = samplePack(3).substr(0, 1000);  // two cards and part of a third
    writeFile(folder / "CUT.PAK", partial);
    const ProgramRun refused = runCorvalin({"add", "CUT.PAK", "John 3:16"}, {.folder = folder.path()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.starts_with("corvalin: CUT.PAK: it is not sound (")) << refused.err;
    EXPECT_TRUE(refused.err.ends_with("; corvalin check tells all): nothing was added\n")) << refused.err;
    EXPECT_EQ(readFile(folder / "CUT.PAK"), partial);
}

}  // namespace
}  // namespace corvalin
