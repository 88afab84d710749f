#include <gtest/gtest.h>

#include <filesystem>

#include "sample_packs.h"
#include "subprocess.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

class DebianPackage : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(CORVALIN_PACKAGE_FOLDER)) {
            if (entry.path().extension() == ".deb") packages_.push_back(entry.path());
        }
        ASSERT_EQ(packages_.size(), 1u) << "cpack makes one package in " << CORVALIN_PACKAGE_FOLDER;
        const ProgramRun extracted =
            runProgram("dpkg-deb", {"-x", package().string(), root_.path().string()});
        ASSERT_EQ(extracted.status, 0) << extracted.err;
    }

    const fs::path& package() const { return packages_.front(); }
    fs::path installed(const std::string& path) const { return root_ / path; }

    std::vector<fs::path> packages_;
    ScratchFolder root_;
};

TEST_F(DebianPackage, InstalledProgramRunsWithItsManualAndSamplePacks) {
    const ProgramRun version = runProgram(installed("usr/bin/corvalin"), {"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "corvalin " CORVALIN_VERSION "\n");

    EXPECT_TRUE(fs::is_regular_file(installed("usr/share/man/man1/corvalin.1.gz")));
    for (const char* document : {"copyright", "changelog.gz", "README.md"}) {
        EXPECT_TRUE(fs::is_regular_file(installed("usr/share/doc/corvalin/" + std::string(document))))
            << document;
    }
    for (const SamplePack& sample : samplePacks()) {
        const fs::path pack = installed("usr/share/corvalin/" + sample.name);
        EXPECT_EQ(runProgram(installed("usr/bin/corvalin"), {"check", pack.string()}).status, 0) << pack;
    }
}

// The plugin is found where the package puts it.
TEST_F(DebianPackage, InstalledProgramMakesPocketCards) {
    const ScratchFolder folder;
    const ProgramRun cards =
        runProgram(installed("usr/bin/corvalin"),
                   {"cards", installed("usr/share/corvalin/JOHN.PAK").string(), "--paper", "a4"},
                   {.folder = folder.path(), .environment = {"CORVALIN_PRINTER="}});
    EXPECT_EQ(cards.status, 0) << cards.err;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"JOHN.pdf"});
}

// The package strips what it installs: the plugin must still be the very file the program was
// built to check it against.
TEST_F(DebianPackage, InstalledProgramLooksVersesUpThroughItsPlugin) {
    const ProgramRun lookup = runProgram(installed("usr/bin/corvalin"), {"lookup", "John 3:16"});
    EXPECT_EQ(lookup.status, 0) << lookup.err;
    EXPECT_TRUE(lookup.out.starts_with("John 3:16\n")) << lookup.out;
}

TEST_F(DebianPackage, DependsOnTheLibrariesTheProgramUses) {
    const ProgramRun depends = runProgram("dpkg-deb", {"-f", package().string(), "Depends"});
    ASSERT_EQ(depends.status, 0) << depends.err;
    for (const std::string library : {"libncursesw6", "libcups2", "libstdc++6", "libc6", "libcairo2",
                                      "libpangocairo-1.0-0", "libfontconfig1", "fonts-dejavu-core"}) {
        EXPECT_NE(depends.out.find(library), std::string::npos) << library << " in " << depends.out;
    }
}

// Debian's own checker of packages finds nothing it calls an error.
TEST_F(DebianPackage, LintianReportsNoErrors) {
    const ProgramRun lintian = runProgram("lintian", {"--tag-display-limit", "0", package().string()});
    EXPECT_EQ(lintian.status, 0) << lintian.out << lintian.err;  // it fails on errors, and when it is missing
    EXPECT_EQ(lintian.out.find("\nE: "), std::string::npos) << lintian.out;
    EXPECT_FALSE(lintian.out.starts_with("E: ")) << lintian.out;
}

}  // namespace
}  // namespace corvalin
