#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "packs/scripture_card.h"
#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

using Lines = std::vector<std::string>;

std::string record(const std::string& reference, const std::array<std::string, 6>& lines) {
    return cardRecord(reference, lines);
}

class ImportCommand : public testing::Test {
protected:
    // Imports `text` from cards.txt in the scratch folder.
    ProgramRun importText(const std::string& text, std::vector<std::string> arguments = {"NEW.PAK"}) {
        writeFile(folder_ / "cards.txt", text);
        arguments.insert(arguments.begin(), {"import", "cards.txt"});
        return runCorvalin(arguments, {.folder = folder_.path()});
    }

    ScratchFolder folder_;
};

// `count` words of `length` letters: no two fit on one line of 70.
std::string wordsOf(std::size_t length, int count) {
    std::string text = std::string(length, 'w');
    for (int i = 1; i < count; ++i) text += " " + std::string(length, 'w');
    return text;
}

std::string manyCards(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "Card " + std::to_string(n) + "\nverse\n\n";
    return text;
}

TEST_F(ImportCommand, RefusesATextWithTheLineOfEachProblem) {
    const std::string seven = "a\nb\nc\nd\ne\nf\ng\n";
    const struct {
        std::string text;
        std::string err;
    } cases[] = {
        {"John 3:16\nFor God so loved the world,\n\nFirst Corinthians 13:4\nCharity suffereth long\n",
         "corvalin: cards.txt:4: the reference has 22 characters; at most 15 fit\n"},
        {"Psalm 119:1-7\n" + seven,
         "corvalin: cards.txt:8: the verse needs more than 6 lines of 70 characters\n"},
        {"Psalm 119\n\n\nPsalm 1:1\n" + wordsOf(60, 7) + "\n",
         "corvalin: cards.txt:5: the verse needs more than 6 lines of 70 characters\n"},
        {"Matthew 5:3\nBlessed are the poor in spirit:\nfor theirs \\ is the kingdom\n",
         "corvalin: cards.txt:3: \"\\\" cannot be in a pack: it separates the lines of a card\n"},
        {"John 1:1\nIn the beginning was the W\u014Drd\n",
         "corvalin: cards.txt:2: character '\u014D' (U+014D) has no form in code page 437\n"},
        {"John 1:1\n\nJohn 1:2\nThe same \xC3 was\n", "corvalin: cards.txt:4: not valid UTF-8\n"},
        {"Long\n" + std::string(71, 'x') + "\n",
         "corvalin: cards.txt:2: a word longer than 70 characters cannot be wrapped\n"},
        {manyCards(121), "corvalin: cards.txt:361: a pack holds at most 120 cards\n"},
        {"\n\n", "corvalin: cards.txt: holds no cards\n"},
        {"Sixteen letters!\nvia\ttab\n",
         "corvalin: cards.txt:1: the reference has 16 characters; at most 15 fit\n"
         "corvalin: cards.txt:2: control character U+0009 cannot be in a pack\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = importText(c.text);

        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(folder_.names(), Lines{"cards.txt"})
            << "nothing written, no temporary file left: " << c.err;
    }
}

TEST_F(ImportCommand, WrapsLongLinesAndMapsPunctuation) {
    const ProgramRun run = importText(
        "Psalm 23:4\n"
        "\u201CYea, though I walk through the valley of the shadow of death, I will fear no evil: for thou "
        "art "
        "with me; thy rod and thy staff they comfort me.\u201D \u2014 David\u2019s psalm\u2026\n"
        "  (KJV)\n"
        "\n"
        "Psalm 23:1\n"
        "The LORD is my shepherd; I shall not want.\n");

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(folder_ / "NEW.PAK"),
              record("Psalm 23:4", {"\"Yea, though I walk through the valley of the shadow of death, I will",
                                    "fear no evil: for thou art with me; thy rod and thy staff they comfort",
                                    "me.\" -- David's psalm...", "  (KJV)"}) +
                  record("Psalm 23:1", {"The LORD is my shepherd; I shall not want."}));
}

TEST_F(ImportCommand, ReadsStandardInput) {
    const ProgramRun run = runCorvalin({"import", "-", "NEW.PAK"},
                                       {.input = "John 11:35\nJesus wept.\n", .folder = folder_.path()});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(folder_ / "NEW.PAK"), record("John 11:35", {"Jesus wept."}));

    const ProgramRun refused =
        runCorvalin({"import", "-", "BAD.PAK"}, {.input = "x\\y\n", .folder = folder_.path()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "corvalin: <stdin>:1: \"\\\" cannot be in a pack: it separates the lines of a card\n");
}

TEST_F(ImportCommand, ReplacesAPackOnlyWhenForced) {
    writeFile(folder_ / "OLD.PAK", "old bytes");

    const ProgramRun refused = importText("John 11:35\nJesus wept.\n", {"OLD.PAK"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "corvalin: OLD.PAK: exists already; --force replaces it\n");
    EXPECT_EQ(readFile(folder_ / "OLD.PAK"), "old bytes");

    const ProgramRun failed = importText("John 11:35\nJesus \\ wept.\n", {"--force", "OLD.PAK"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(readFile(folder_ / "OLD.PAK"), "old bytes") << "a failed import leaves the pack as it was";

    const ProgramRun forced = importText("John 11:35\nJesus wept.\n", {"OLD.PAK", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readFile(folder_ / "OLD.PAK"), record("John 11:35", {"Jesus wept."}));
    EXPECT_EQ(folder_.names(), (Lines{"OLD.PAK", "cards.txt"})) << "no temporary file left";
}

// Like the editor, a forced import replaces the pack a link leads to and keeps its mode.
TEST_F(ImportCommand, ForcedImportKeepsTheLinkAndTheModeOfThePack) {
    writeFile(folder_ / "OLD.PAK", "old bytes");
    std::filesystem::permissions(folder_ / "OLD.PAK", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_read);
    std::filesystem::create_symlink("OLD.PAK", folder_ / "LINK.PAK");

    const ProgramRun forced = importText("John 11:35\nJesus wept.\n", {"--force", "LINK.PAK"});

    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "LINK.PAK"));
    EXPECT_EQ(readFile(folder_ / "OLD.PAK"), record("John 11:35", {"Jesus wept."}));
    EXPECT_EQ(std::filesystem::status(folder_ / "OLD.PAK").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

// A text of any size is read in little memory: past the cards a pack holds, the rest is not
// even read, and problems are reported up to a limit.
TEST_F(ImportCommand, StopsReadingWhenNothingMoreCanChangeTheOutcome) {
    std::string text;
    for (int n = 1; n <= 500; ++n)
        text += "Card " + std::to_string(n) + "\nverse \\ " + std::to_string(n) + "\n\n";
    const ProgramRun run = importText(text);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 101) << run.err;
    EXPECT_TRUE(run.err.ends_with("corvalin: cards.txt: the rest of the text was not read\n")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder_ / "NEW.PAK"));
}

TEST_F(ImportCommand, ReportsFilesItCannotUse) {
    const ProgramRun noText = runCorvalin({"import", "absent.txt", "NEW.PAK"}, {.folder = folder_.path()});
    EXPECT_EQ(noText.status, 1);
    EXPECT_EQ(noText.err, "corvalin: absent.txt: No such file or directory\n");

    const ProgramRun noFolder = importText("John 11:35\nJesus wept.\n", {"absent/NEW.PAK"});
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_EQ(noFolder.err, "corvalin: absent/NEW.PAK: No such file or directory\n");
    EXPECT_EQ(folder_.names(), Lines{"cards.txt"});
}

}  // namespace
}  // namespace corvalin
