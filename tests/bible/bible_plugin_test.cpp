#include "bible/bible_plugin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bible/bible_library.h"
#include "subprocess.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

const fs::path kPluginFile = fs::path(CORVALIN_SWORD_PLUGIN).filename();

TEST(BiblePlugin, IsLookedForBesideTheProgramThenWhereItIsInstalled) {
    EXPECT_EQ(biblePluginPlaces("/usr/bin/corvalin"),
              (std::vector<fs::path>{"/usr/bin" / kPluginFile, "/usr/lib/corvalin" / kPluginFile}));
}

TEST(BiblePlugin, IsBuiltBesideTheProgram) {
    EXPECT_EQ(biblePluginPlaces(CORVALIN_BINARY).front(), fs::path(CORVALIN_SWORD_PLUGIN));
}

TEST(BiblePlugin, IsInstalledWhereTheInstalledProgramLooksForIt) {
    const ScratchFolder prefix;
    const ProgramRun install =
        runProgram(CORVALIN_CMAKE, {"--install", CORVALIN_BUILD_FOLDER, "--prefix", prefix.path().string()});
    ASSERT_EQ(install.status, 0) << install.err;
    EXPECT_TRUE(fs::is_regular_file(biblePluginPlaces(prefix / "bin/corvalin").back()));
}

// SWORD, and the libraries it needs, would slow every start and fill the memory of every run.
TEST(BiblePlugin, AloneLinksSword) {
    const ProgramRun program = runProgram("ldd", {CORVALIN_BINARY});
    ASSERT_EQ(program.status, 0) << program.err;
    EXPECT_EQ(program.out.find("libsword"), std::string::npos) << program.out;
    const ProgramRun plugin = runProgram("ldd", {CORVALIN_SWORD_PLUGIN});
    ASSERT_EQ(plugin.status, 0) << plugin.err;
    EXPECT_NE(plugin.out.find("libsword"), std::string::npos) << plugin.out;
}

class UnloadablePlugin : public ::testing::Test {
protected:
    fs::path place() const { return folder_ / kPluginFile.string(); }

    ScratchFolder folder_;
};

TEST_F(UnloadablePlugin, ThatIsMissingIsAReasonNotACrash) {
    BibleLibrary library({place()});
    const Result<std::vector<BibleModule>> listing = library.bibles();
    ASSERT_FALSE(listing);
    EXPECT_EQ(std::string(listing.failure().what()),
              "the Bible look-up cannot be loaded: " + kPluginFile.string() +
                  " is in none of: " + place().string());
    const Result<LookedUpCards> looked = library.cards("John 3:16");
    EXPECT_STREQ(looked.failure().what(), listing.failure().what());
}

TEST_F(UnloadablePlugin, ThatIsDamagedIsAReasonNotACrash) {
    writeFile(place(), "not a shared library");
    const Result<std::vector<BibleModule>> listing = BibleLibrary({place()}).bibles();
    ASSERT_FALSE(listing);
    EXPECT_TRUE(std::string(listing.failure().what())
                    .starts_with("the Bible look-up cannot be loaded: " + place().string()))
        << std::string(listing.failure().what());
}

}  // namespace
}  // namespace corvalin
