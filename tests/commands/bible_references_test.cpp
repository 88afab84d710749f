// References as a user gives them to lookup and add: hostile ones refused with a message before
// SWORD reads them, several on one command line, and what comes back around the verses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The references of the cards that lookup wrote: the first line of each card.
Strings cardReferences(const std::string& text) {
    Strings references;
    bool atCard = true;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (atCard && !line.empty()) references.push_back(line);
        atCard = line.empty();
    }
    return references;
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct HostileCase {
    const char* what;
    Strings words;  // after "lookup"
    std::string err;
    std::string out{};  // the cards of the references before the one refused
};

class HostileReferences : public ::testing::TestWithParam<HostileCase> {};

// Each once ended in a crash, ran for minutes, or named verses the user did not mean.
TEST_P(HostileReferences, AreRefusedWithAMessageThatNamesThem) {
    const ProgramRun run = runCorvalin([] {
        Strings words{"lookup"};
        words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
        return words;
    }());
    EXPECT_EQ(run.status, 1) << GetParam().what << ": " << run.err;
    EXPECT_EQ(run.err, "corvalin: " + GetParam().err + "\n") << GetParam().what;
    EXPECT_EQ(run.out, GetParam().out) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, HostileReferences,
    ::testing::Values(
        HostileCase{"longer than the stack SWORD reads it on",
                    {repeated("A", 4105)},
                    "a reference of 4105 characters is longer than any (at most 200)"},
        HostileCase{"long enough to overwrite SWORD's return addresses",
                    {repeated("A", 10000)},
                    "a reference of 10000 characters is longer than any (at most 200)"},
        HostileCase{"long, in words the shell split",
                    [] {
                        Strings words{"John"};
                        words.insert(words.end(), 100, "3:16;");
                        return words;
                    }(),
                    "a reference of 604 characters is longer than any (at most 200)"},
        HostileCase{"the whole Bible fifty times in 199 characters",
                    {repeated("Ge-;", 49) + "Ge-"},
                    repeated("Ge-;", 49) + "Ge- names more than a pack can hold"},
        HostileCase{"a verse number that wraps at 2^32 to 16",
                    {"John 3:4294967312"},
                    "John 3:4294967312: 4294967312 is past every chapter and verse"},
        HostileCase{"a chapter number that wraps at 2^32 to 3",
                    {"John 4294967299:16"},
                    "John 4294967299:16: 4294967299 is past every chapter and verse"},
        HostileCase{"a verse number past 2^31",
                    {"John 3:2147483664"},
                    "John 3:2147483664: 2147483664 is past every chapter and verse"},
        HostileCase{"a negative verse", {"John 3:-16"}, "John 3:-16: -16 is no chapter or verse"},
        HostileCase{"words left over",
                    {"Jn 3:16 and more words"},
                    "Jn 3:16 and more words: \"and more words\" is not part of a reference"},
        HostileCase{"a letter that begins many books",
                    {"J 3:16"},
                    "J 3:16: J could be any of Josh, Judg, Job, Jer, Joel, Jonah, John, Jas, Jude, Jdt, Jub"},
        HostileCase{"another", {"S 1:1"}, "S 1:1: S could be any of Song, 2 Bar, PrAzar, Sir, SirP, Sus"},
        HostileCase{"a character no reference has", {"John 3:16!"}, "John 3:16!: no reference has a \"!\""},
        HostileCase{"one bad reference among good ones",
                    {"John 3:16", "Hezekiah 1:1", "Rom 6:23"},
                    "no such verse: Hezekiah 1:1",
                    "John 3:16\n"
                    "For God so loved the world, that he gave his only begotten Son, that\n"
                    "whosoever believeth in him should not perish, but have everlasting\n"
                    "life.\n"},
        HostileCase{"a verse the Bible has no text for, asked for alone",
                    {"Acts 8:37", "--bible", "WEB"},
                    "WEB has no text for Acts 8:37"}));

// add reads its references as lookup does, and writes nothing when one is refused.
TEST(HostileReferences, LeaveThePackOfAddUntouched) {
    const ScratchFolder folder;
    writeFile(folder / "DAILY.PAK", samplePack(1));
    for (const Strings& references : {Strings{repeated("A", 4105)}, Strings{"Rom 6:23", "John 3:-16"},
                                      Strings{repeated("Ps 1-150;", 20) + "Ps"}}) {
        Strings words{"add", "DAILY.PAK"};
        words.insert(words.end(), references.begin(), references.end());
        const ProgramRun run = runCorvalin(words, {.folder = folder.path()});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(readFile(folder / "DAILY.PAK"), samplePack(1));
    }
    EXPECT_EQ(folder.names(), Strings{"DAILY.PAK"});
}

struct ArgumentsCase {
    Strings words;  // after "lookup"
    Strings cards;  // their references, in order
};

class ReferenceArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ReferenceArguments, EachWordThatBeginsWithABookBeginsAReference) {
    Strings words{"lookup"};
    words.insert(words.end(), GetParam().words.begin(), GetParam().words.end());
    const ProgramRun run = runCorvalin(words);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(cardReferences(run.out), GetParam().cards);
}

INSTANTIATE_TEST_SUITE_P(
    KingJames, ReferenceArguments,
    ::testing::Values(ArgumentsCase{{"Phil 4:6-7", "Rom 8:28"}, {"Phil 4:6-7", "Rom 8:28"}},
                      ArgumentsCase{{"Phil", "4:6-7", "Rom", "8:28"}, {"Phil 4:6-7", "Rom 8:28"}},
                      ArgumentsCase{{"Phil 4:6-7", "Prov 3:5-6", "Josh 1:9"},
                                    {"Phil 4:6-7", "Prov 3:5-6", "Josh 1:9"}},
                      ArgumentsCase{{"Prov 3:5-6", "Phil 4:13"}, {"Prov 3:5-6", "Phil 4:13"}},
                      ArgumentsCase{{"John", "3:16"}, {"John 3:16"}},
                      ArgumentsCase{{"Rom 6:23", "1", "Cor", "13:4-7"}, {"Rom 6:23", "1 Cor 13:4-7"}},
                      ArgumentsCase{{"John 3:16,18"}, {"John 3:16", "John 3:18"}},
                      ArgumentsCase{{"Rom 3:23; 6:23"}, {"Rom 3:23", "Rom 6:23"}},
                      ArgumentsCase{{"Rom", "3:23;", "6:23"}, {"Rom 3:23", "Rom 6:23"}},
                      ArgumentsCase{{"Gen 1:1-2:3"},
                                    {"Gen 1:1-4", "Gen 1:5-7", "Gen 1:8-10", "Gen 1:11-13", "Gen 1:14-16",
                                     "Gen 1:17-20", "Gen 1:21-23", "Gen 1:24-25", "Gen 1:26-27", "Gen 1:28",
                                     "Gen 1:29", "Gen 1:30-31", "Gen 2:1-3"}},
                      ArgumentsCase{{"Jude 3"}, {"Jude 1:3"}}, ArgumentsCase{{"Jo 3:16"}, {"John 3:16"}},
                      // Six verses are longer than a card; the rest of the chapter is as usual.
                      ArgumentsCase{{"Esth 8"},
                                    {"Esth 8:1-2", "Esth 8:3-4", "Esth 8:5", "Esth 8:6-7", "Esth 8:8",
                                     "Esth 8:9a", "Esth 8:9b", "Esth 8:10", "Esth 8:11", "Esth 8:12-13",
                                     "Esth 8:14-15", "Esth 8:16-17"}}));

TEST(LookedUpText, ALongVerseIsSplitAtAWordIntoParts) {
    const ProgramRun run = runCorvalin({"lookup", "Esth 8:9"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Esth 8:9a\n"
              "Then were the king's scribes called at that time in the third month,\n"
              "that is, the month Sivan, on the three and twentieth day thereof; and\n"
              "it was written according to all that Mordecai commanded unto the Jews,\n"
              "and to the lieutenants, and the deputies and rulers of the provinces\n"
              "\n"
              "Esth 8:9b\n"
              "which are from India unto Ethiopia, an hundred twenty and seven\n"
              "provinces, unto every province according to the writing thereof, and\n"
              "unto every people after their language, and to the Jews according to\n"
              "their writing, and according to their language.\n");
}

TEST(LookedUpText, LeavesOutAVerseWithoutTextWithANote) {
    const ProgramRun run = runCorvalin({"lookup", "Acts 8:36-38", "--bible", "WEB"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(cardReferences(run.out), (Strings{"Acts 8:36", "Acts 8:38"}));
    EXPECT_EQ(run.err, "corvalin: WEB has no text for Acts 8:37: left out\n");
}

TEST(LookedUpText, HasABlankAfterAClosingQuoteThatTheModuleGlues) {
    const ProgramRun run = runCorvalin({"lookup", "Rev 1:8", "--bible", "WEB"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"I am the Alpha and the Omega,\" says the Lord God"), std::string::npos)
        << run.out;
}

TEST(LookedUpText, ComesInTheBiblesOwnLanguage) {
    const std::string juan316 =
        "Juan 3:16\n"
        "Porque de tal manera am\u00F3 Dios al mundo, que ha dado \u00E1 su Hijo\n"
        "unig\u00E9nito, para que todo aquel que en \u00E9l cree, no se pierda, mas tenga\n"
        "vida eterna.\n";
    for (const char* reference : {"Juan 3:16", "John 3:16", "Jn 3:16"}) {
        const ProgramRun run = runCorvalin({"lookup", reference, "--bible", "RV1909"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, juan316) << reference;
    }
    const ProgramRun books =
        runCorvalin({"lookup", "G\u00E9nesis 1:1", "1 Juan 1:9", "\u00C9x 20:3", "--bible", "rv1909"});
    EXPECT_EQ(books.status, 0) << books.err;
    EXPECT_EQ(cardReferences(books.out), (Strings{"G\u00E9n 1:1", "1 Jn 1:9", "\u00C9x 20:3"}));
}

TEST(LookedUpText, WritesALetterThatCodePage437LacksAsItsPlainLetterWithANote) {
    const ProgramRun run = runCorvalin({"lookup", "Sal 4:1", "--bible", "RV1909"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("RESPONDEME cuando"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "corvalin: 1 letter that code page 437 lacks written without the accent\n");
}

// Anki reads its text import as CSV with quoting: a verse that begins with a quote must not
// swallow the cards after it.
TEST(ExportedTsv, IsReadBackCardForCardByACsvReaderAndByImport) {
    const ScratchFolder folder;
    ASSERT_EQ(
        runCorvalin({"add", "M.PAK", "Matt 5:3-5", "Matt 5:6", "--bible", "WEB"}, {.folder = folder.path()})
            .status,
        0);
    const ProgramRun tsv = runCorvalin({"export", "--format", "tsv", "M.PAK"}, {.folder = folder.path()});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_TRUE(tsv.out.starts_with("#separator:tab\n#html:true\n#notetype:Basic\n#deck:M\n#tags:corvalin\n"))
        << tsv.out;
    EXPECT_NE(tsv.out.find("Matt 5:3-5\t\"\"\"Blessed are the poor"), std::string::npos) << tsv.out;
    writeFile(folder / "M.tsv", tsv.out);
    const ProgramRun csv =
        runProgram("python3", {"-c",
                               "import csv, sys\n"
                               "for row in csv.reader(open(sys.argv[1], newline=''), delimiter='\\t'):\n"
                               "    if not row[0].startswith('#'): print(len(row), row[0], row[1][:9])\n",
                               (folder / "M.tsv").string()});
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "2 Matt 5:3-5 \"Blessed \n2 Matt 5:6 Blessed a\n");

    for (const Strings& exported : {Strings{"export", "--format", "tsv", "M.PAK"},
                                    Strings{"export", "--format", "tsv", "--no-header", "M.PAK"}}) {
        const ProgramRun again = runCorvalin(exported, {.folder = folder.path()});
        const ProgramRun imported = runCorvalin({"import", "-", "AGAIN.PAK", "--force"},
                                                {.input = again.out, .folder = folder.path()});
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(readFile(folder / "AGAIN.PAK"), readFile(folder / "M.PAK")) << again.out;
    }
}

class PackNames : public ::testing::Test {
protected:
    ProgramRun add(const Strings& words) {
        Strings all{"add"};
        all.insert(all.end(), words.begin(), words.end());
        return runCorvalin(all, {.folder = folder_.path()});
    }
    ScratchFolder folder_;
};

TEST_F(PackNames, AreFoundInThePackFolderInAnyCaseWithOrWithoutTheExtension) {
    writeFile(folder_ / "DAILY.PAK", samplePack(1));
    EXPECT_EQ(add({"daily.pak", "John 3:16"}).out, "DAILY.PAK: added 1 card, now 2 cards\n");
    EXPECT_EQ(add({"Daily", "Rom 6:23"}).out, "DAILY.PAK: added 1 card, now 3 cards\n");
    EXPECT_EQ(folder_.names(), Strings{"DAILY.PAK"});
    const ProgramRun due = runCorvalin({"due", "daily"}, {.folder = folder_.path()});
    EXPECT_EQ(due.status, 0) << due.err;
    EXPECT_TRUE(due.out.starts_with("DAILY.PAK")) << due.out;

    // The pack folder that the settings name, from anywhere.
    const ScratchFolder elsewhere;
    const ProgramRun far = runCorvalin(
        {"add", "daily", "Ps 23:1"},
        {.folder = elsewhere.path(), .environment = {"CORVALIN_PACKS=" + folder_.path().string()}});
    EXPECT_EQ(far.out, "DAILY.PAK: added 1 card, now 4 cards\n") << far.err;
    EXPECT_TRUE(elsewhere.names().empty());
}

TEST_F(PackNames, ThatMatchSeveralPacksApartFromCaseNameThem) {
    writeFile(folder_ / "DAILY.PAK", samplePack(1));
    writeFile(folder_ / "Daily.pak", samplePack(2));
    const ProgramRun run = add({"daily.PAK", "John 3:16"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "corvalin: daily.PAK could be any of DAILY.PAK, Daily.pak in " +
                           folder_.path().string() + ": give the name in its case\n");
    EXPECT_EQ(add({"Daily.pak", "John 3:16"}).out, "Daily.pak: added 1 card, now 3 cards\n");
}

TEST_F(PackNames, APassageThePackHoldsIsNotAddedTwiceUnlessAskedFor) {
    EXPECT_EQ(add({"DAILY.PAK", "Phil 4:6-7"}).out, "DAILY.PAK: added 1 card, now 1 card\n");
    const ProgramRun again = add({"daily.pak", "Phil 4:6-7", "Phil 4:13"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "DAILY.PAK: added 1 card, now 2 cards\n");
    EXPECT_EQ(again.err,
              "corvalin: DAILY.PAK: Phil 4:6-7 is a card of it already: not added (--duplicates adds it)\n");
    EXPECT_EQ(add({"DAILY.PAK", "Phil 4:6-7", "--duplicates"}).out, "DAILY.PAK: added 1 card, now 3 cards\n");
}

}  // namespace
}  // namespace corvalin
