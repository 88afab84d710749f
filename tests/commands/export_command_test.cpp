#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "packs/scripture_card.h"
#include "sample_packs.h"
#include "subprocess.h"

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
