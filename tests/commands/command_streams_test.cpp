#include <gtest/gtest.h>
#include <sys/stat.h>

#include "subprocess.h"

namespace corvalin {
namespace {

// Every command as a script meets it when its output goes nowhere or its input is no file: a
// message and status 1, never success, never a hang.
struct StreamCase {
    std::string name;
    std::vector<std::string> words;
    RunOptions options;
    std::string error;  // what standard error begins with
};
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

class CommandStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(CommandStreams, EndWithAMessageAndStatusOne) {
    ScratchFolder folder;
    writeFile(folder / "JOHN.PAK", readFile(std::filesystem::path(CORVALIN_SAMPLE_PACKS) / "JOHN.PAK"));
    ASSERT_EQ(::mkfifo((folder / "FIFO.PAK").c_str(), 0644), 0);
    RunOptions options = GetParam().options;
    options.folder = folder.path();

    const ProgramRun run = runCorvalin(GetParam().words, options);

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.err.starts_with(GetParam().error)) << run.err;
    EXPECT_EQ(run.err.find("what()"), std::string::npos) << "an abort, not a message";
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandStreams,
                         testing::Values(StreamCase{"HelpToAFullDisk",
                                                    {"--help"},
                                                    {.output = Output::DevFull},
                                                    "corvalin: standard output: No space left on device"},
                                         StreamCase{"VersionToAClosedOutput",
                                                    {"--version"},
                                                    {.output = Output::Closed},
                                                    "corvalin: standard output: Bad file descriptor"},
                                         StreamCase{"CommandHelpToAClosedOutput",
                                                    {"export", "--help"},
                                                    {.output = Output::Closed},
                                                    "corvalin: standard output: Bad file descriptor"},
                                         StreamCase{"CheckToAFullDisk",
                                                    {"check", "JOHN.PAK"},
                                                    {.output = Output::DevFull},
                                                    "corvalin: standard output: No space left on device"},
                                         StreamCase{"ExportToAFullDisk",
                                                    {"export", "JOHN.PAK"},
                                                    {.output = Output::DevFull},
                                                    "corvalin: standard output: No space left on device"},
                                         StreamCase{"LookupOfManyPassagesToAFullDisk",
                                                    {"lookup", "Ps 119", "Ps 23", "Esth 8"},
                                                    {.output = Output::DevFull},
                                                    "corvalin: standard output: "},
                                         StreamCase{"CheckOfAFifo",
                                                    {"check", "FIFO.PAK", "JOHN.PAK"},
                                                    {},
                                                    "corvalin: FIFO.PAK: not a pack file: it is a FIFO"},
                                         StreamCase{"ExportOfAFifo",
                                                    {"export", "FIFO.PAK"},
                                                    {},
                                                    "corvalin: FIFO.PAK: not a pack file: it is a FIFO"},
                                         StreamCase{"CheckOfAnEndlessDevice",
                                                    {"check", "/dev/zero"},
                                                    {},
                                                    "corvalin: /dev/zero: not a pack file: it is a device"},
                                         StreamCase{"ImportOfAFolder",
                                                    {"import", "-", "NEW.PAK"},
                                                    {.inputPath = "/"},
                                                    "corvalin: <stdin>: Is a directory"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvalin
