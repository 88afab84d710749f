#include <gtest/gtest.h>

#include "subprocess.h"

namespace corvalin {
namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, HelpListsTheCommandsAndEachExplainsItself) {
    const ProgramRun help = runCorvalin({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const std::string command : {"export", "import", "check"}) {
        EXPECT_NE(help.out.find("\n  " + command + " "), std::string::npos) << command << " in\n" << help.out;

        const ProgramRun own = runCorvalin({command, "--help"});
        EXPECT_EQ(own.status, 0) << command;
        EXPECT_TRUE(own.out.starts_with("Usage: corvalin " + command + " ")) << own.out;
        EXPECT_EQ(own.err, "");
    }
    EXPECT_EQ(runCorvalin({"--version"}).out, "corvalin " CORVALIN_VERSION "\n");
}

TEST(CommandLine, WrongUsageEndsWithStatusTwo) {
    const struct {
        Words words;
        std::string error;
    } cases[] = {
        {{"export"}, "corvalin export: needs one PACK\n"},
        {{"export", "A.PAK", "B.PAK"}, "corvalin export: needs one PACK\n"},
        {{"export", "--format", "csv", "A.PAK"}, "corvalin export: unknown format 'csv' (text or tsv)\n"},
        {{"export", "A.PAK", "--format"}, "corvalin export: option '--format' needs a value\n"},
        {{"import", "cards.txt"}, "corvalin import: needs TEXT and PACK\n"},
        {{"import", "--force=yes", "cards.txt", "A.PAK"},
         "corvalin import: option '--force' takes no value\n"},
        {{"import", "-q", "cards.txt", "A.PAK"}, "corvalin import: unknown option '-q'\n"},
        {{"check"}, "corvalin check: needs at least one PACK\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runCorvalin(c.words);
        const std::string& command = c.words.front();

        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
        EXPECT_TRUE(run.err.ends_with("Try 'corvalin " + command + " --help'.\n")) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(runCorvalin({"exports"}).status, 2) << "not a command: an unknown argument as before";
}

TEST(CommandLine, TheProgramsOwnOptionsEndAtTwoDashesAndAStrayWordIsNamed) {
    const struct {
        Words words;
        std::string error;
    } cases[] = {
        {{"--help", "extra"}, "corvalin: unexpected word 'extra'\n"},
        {{"--", "--help"}, "corvalin: unexpected word '--help'\n"},
        {{"--packs"}, "corvalin: option '--packs' needs a value\n"},
        {{"--bogus"}, "corvalin: unknown option '--bogus'\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runCorvalin(c.words);
        EXPECT_EQ(run.status, 2) << c.error;
        EXPECT_EQ(run.err, c.error + "Try 'corvalin --help'.\n");
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace corvalin
