#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "packs/scripture_card.h"
#include "sample_packs.h"
#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

// A sample source as the tab-separated export gives it: "reference\tverse lines joined".
std::string sourceAsTsv(const std::string& source) {
    std::istringstream lines(source);
    std::string tsv;
    bool inCard = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            if (inCard) tsv += '\n';
            inCard = false;
        } else if (!inCard) {
            tsv += line + '\t';
            inCard = true;
        } else {
            tsv += (tsv.back() == '\t' ? "" : " ") + line;
        }
    }
    if (inCard) tsv += '\n';
    return tsv;
}

TEST(ExportCommand, EverySamplePackComesBackThroughItsText) {
    const std::vector<SamplePack> all = samplePacks();
    ASSERT_GE(all.size(), 4u);
    for (const SamplePack& sample : all) {
        SCOPED_TRACE(sample.name);
        const fs::path built = fs::path(CORVALIN_SAMPLE_PACKS) / sample.name;
        ASSERT_TRUE(fs::exists(built));
        const std::string pack = readFile(built);

        const ProgramRun text = runCorvalin({"export", built.string()});
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.err, "");

        const ScratchFolder folder;
        const ProgramRun imported =
            runCorvalin({"import", "-", "AGAIN.PAK"}, {.input = text.out, .folder = folder.path()});
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(readFile(folder / "AGAIN.PAK"), pack) << "the same bytes";
        EXPECT_EQ(runCorvalin({"export", (folder / "AGAIN.PAK").string()}).out, text.out) << "the same text";

        const ProgramRun tsv = runCorvalin({"export", "--format", "tsv", "--no-header", built.string()});
        EXPECT_EQ(tsv.status, 0);
        EXPECT_EQ(tsv.out, sourceAsTsv(readFile(sample.source))) << "every word of the source, in order";

        EXPECT_EQ(runCorvalin({"check", built.string()}).status, 0);
    }
}

// Each pack of one card, as Anki's import and other programs get it, and as import reads it back.
TEST(ExportCommand, TsvKeepsEveryCardAsAnkiAndACsvReaderReadIt) {
    const struct {
        std::string pack;
        std::string reference;
        std::array<std::string, 6> lines;
        std::string deck;
        std::string ankiRecord;
        std::string bareRecord;
        std::string bareVerseAsRead;  // by a CSV reader
        bool bareComesBack;           // the bare form has no line breaks
    } cases[] = {
        {"JOHN.PAK",
         "John 11:35",
         {"Jesus wept."},
         "JOHN",
         "John 11:35\tJesus wept.\n",
         "John 11:35\tJesus wept.\n",
         "Jesus wept.",
         true},
        {"Psalm 23.pak",
         "Psalm 23:1-2",
         {"The LORD is my shepherd;", "I shall not want.", "",
          "He maketh me to lie down in green pastures:", "he leadeth me beside the still waters."},
         "Psalm 23",
         "Psalm 23:1-2\tThe LORD is my shepherd;<br>I shall not want.<br><br>He maketh me to lie down in "
         "green pastures:<br>he leadeth me beside the still waters.\n",
         "Psalm 23:1-2\tThe LORD is my shepherd; I shall not want. He maketh me to lie down in green "
         "pastures: he leadeth me beside the still waters.\n",
         "The LORD is my shepherd; I shall not want. He maketh me to lie down in green pastures: he "
         "leadeth me beside the still waters.",
         false},
        // The quote opens no field that swallows the cards after it; a quote inside stands as it is
        // for a CSV reader, and Anki's form quotes it all the same.
        {"beatitud.pak",
         "Matt 5:3",
         {"\"Blessed are the poor in spirit, for theirs is the Kingdom of Heaven."},
         "beatitud",
         "Matt 5:3\t\"\"\"Blessed are the poor in spirit, for theirs is the Kingdom of Heaven.\"\n",
         "Matt 5:3\t\"\"\"Blessed are the poor in spirit, for theirs is the Kingdom of Heaven.\"\n",
         "\"Blessed are the poor in spirit, for theirs is the Kingdom of Heaven.",
         true},
        {"a::b.PAK",
         "John 11:43",
         {"he cried with a loud voice, \"Lazarus, come out!\""},
         "a: :b",
         "John 11:43\t\"he cried with a loud voice, \"\"Lazarus, come out!\"\"\"\n",
         "John 11:43\the cried with a loud voice, \"Lazarus, come out!\"\n",
         "he cried with a loud voice, \"Lazarus, come out!\"",
         true},
        {"1.PAK",
         "Mark & Luke",
         {"<b>not bold</b> 1 < 2 > 0", "&amp; is written so"},
         "1.PAK",
         "Mark &amp; Luke\t&lt;b&gt;not bold&lt;/b&gt; 1 &lt; 2 &gt; 0<br>&amp;amp; is written so\n",
         "Mark & Luke\t<b>not bold</b> 1 < 2 > 0 &amp; is written so\n",
         "<b>not bold</b> 1 < 2 > 0 &amp; is written so",
         false},
        // Anki would skip a line that begins with "#" as a comment.
        {"NOTES.PAK", "#1", {"..."}, "NOTES", "\"#1\"\t...\n", "\"#1\"\t...\n", "...", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        const ScratchFolder folder;
        const std::string pack = cardRecord(c.reference, c.lines);
        writeFile(folder / c.pack, pack);

        const ProgramRun anki = runCorvalin({"export", c.pack, "--format", "tsv"}, {.folder = folder.path()});
        ASSERT_EQ(anki.status, 0) << anki.err;
        EXPECT_EQ(anki.out, "#separator:tab\n#html:true\n#notetype:Basic\n#deck:" + c.deck +
                                "\n#tags:corvalin\n" + c.ankiRecord);
        const ProgramRun bare =
            runCorvalin({"export", c.pack, "--format", "tsv", "--no-header"}, {.folder = folder.path()});
        ASSERT_EQ(bare.status, 0) << bare.err;
        EXPECT_EQ(bare.out, c.bareRecord);

        writeFile(folder / "bare.tsv", bare.out);
        const ProgramRun csv = runProgram(
            "python3",
            {"-c",
             "import csv, sys\n"
             "for row in csv.reader(open(sys.argv[1], newline=''), delimiter='\\t'): print(*row, sep='|')\n",
             (folder / "bare.tsv").string()});
        EXPECT_EQ(csv.out, c.reference + "|" + c.bareVerseAsRead + "\n") << csv.err;

        for (const ProgramRun* exported : {&anki, &bare}) {
            const ProgramRun imported = runCorvalin({"import", "-", "AGAIN.PAK", "--force"},
                                                    {.input = exported->out, .folder = folder.path()});
            ASSERT_EQ(imported.status, 0) << imported.err;
            if (exported == &anki || c.bareComesBack) {
                EXPECT_EQ(readFile(folder / "AGAIN.PAK"), pack) << exported->out;
            }
        }
    }
}

TEST(ExportCommand, NeverCreatesAMissingPack) {
    const ScratchFolder folder;
    const ProgramRun run = runCorvalin({"export", "NONE.PAK"}, {.folder = folder.path()});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "corvalin: NONE.PAK: No such file or directory\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(folder.names().empty());
}

// A pack that is not sound is written as far as it can be read, and said to be unsound.
TEST(ExportCommand, WritesCodePage437AsUtf8AndTheCardsThatLoadingCounts) {
    const ScratchFolder folder;
    std::array<std::string, 6> first = {"The LORD is my shepherd\xFA"};
    std::array<std::string, 6> second = {"He maketh me"};
    const std::string pack =
        ScriptureCard::fromTexts("Ps 23:1 \x82\x9C", first).toRecord() +
        ScriptureCard::fromTexts("Ps 23:2", second).toRecord().substr(0, 300);  // cut short
    writeFile(folder / "CUT.PAK", pack);

    const ProgramRun run = runCorvalin({"export", "CUT.PAK"}, {.folder = folder.path()});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.err,
        "corvalin: CUT.PAK: length of 741 bytes is not a whole number of 441-byte records: the last card "
        "has only 300 of its bytes\n");
    EXPECT_EQ(run.out, "Ps 23:1 \u00E9\u00A3\nThe LORD is my shepherd\u00B7\n\nPs 23:2\nHe maketh me\n");
}

}  // namespace
}  // namespace corvalin
