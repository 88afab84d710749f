#include "packs/pack_folder.h"

#include <gtest/gtest.h>

#include "support/pack_folder.h"
#include "support/pack_records.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

class FindPackFolder : public testing::PackFolderTest {
protected:
    void SetUp() override {
        PackFolderTest::SetUp();
        for (const char* folder : {"start", "data", "samples"}) fs::create_directory(folder_ / folder);
        writeFile("samples/JOHN.PAK", samplePack(2));
        writeFile("samples/PSALM23.PAK", samplePack(1));
        settings.current = folder_ / "start";
        settings.dataHome = folder_ / "data";
        settings.samples = {folder_ / "missing", folder_ / "samples"};
    }
    fs::path own() const { return folder_ / "data" / "corvalin" / "packs"; }

    PackFolderSettings settings;
};

TEST_F(FindPackFolder, ANamedFolderIsTakenWhenItIsOne) {
    settings.chosen = folder_ / "samples";
    EXPECT_EQ(*findPackFolder(settings), folder_ / "samples");
    settings.chosen = folder_ / "nowhere";
    const Result<fs::path> found = findPackFolder(settings);
    ASSERT_FALSE(found);
    EXPECT_NE(std::string(found.failure().what()).find("nowhere"), std::string::npos)
        << found.failure().what();
}

TEST_F(FindPackFolder, ACurrentFolderWithAPackIsTheFolder) {
    writeFile("start/mine.pak", samplePack(1));
    EXPECT_EQ(*findPackFolder(settings), folder_ / "start");
    EXPECT_FALSE(fs::exists(own()));
}

TEST_F(FindPackFolder, OtherwiseTheUsersOwnIsMadeWithTheSamplePacksItLacks) {
    EXPECT_EQ(*findPackFolder(settings), own());
    EXPECT_EQ(readFile(own() / "JOHN.PAK"), samplePack(2));
    EXPECT_EQ(readFile(own() / "PSALM23.PAK"), samplePack(1));

    // A pack of the user's there is never written over, and a sample deleted stays deleted.
    writeFile("data/corvalin/packs/JOHN.PAK", samplePack(5));
    fs::remove(own() / "PSALM23.PAK");
    EXPECT_EQ(*findPackFolder(settings), own());
    EXPECT_EQ(readFile(own() / "JOHN.PAK"), samplePack(5));
    EXPECT_FALSE(fs::exists(own() / "PSALM23.PAK"));
}

TEST_F(FindPackFolder, WithoutAHomeTheCurrentFolderServes) {
    settings.dataHome.reset();
    EXPECT_EQ(*findPackFolder(settings), folder_ / "start");
}

}  // namespace
}  // namespace corvalin
