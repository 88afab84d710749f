#include "bible/bible_plugin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/file_fingerprint.h"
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
    const ProgramRun lookup = runProgram((prefix / "bin/corvalin").string(), {"lookup", "John 3:16"});
    EXPECT_EQ(lookup.status, 0) << lookup.err;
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

// What can stand where the plugin should be, and what the program says of it.
struct DamageCase {
    const char* what;
    void (*make)(const fs::path& place);
    const char* says;
};

class DamagedPlugin : public UnloadablePlugin, public ::testing::WithParamInterface<DamageCase> {};

// The program itself, beside a plugin in its place: a plugin cut short would end it with a bus
// error once loaded, and a FIFO would hold it for ever.
TEST_P(DamagedPlugin, IsRefusedBeforeItIsLoadedSayingHowToMendIt) {
    fs::copy_file(CORVALIN_BINARY, folder_ / "corvalin");
    GetParam().make(place());
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"lookup", "John 3:16"}, {"bibles"}}) {
        const ProgramRun run = runProgram((folder_ / "corvalin").string(), words);
        EXPECT_EQ(run.status, 1) << GetParam().what << ": " << run.err;
        EXPECT_TRUE(run.err.starts_with("corvalin: the Bible look-up cannot be loaded: " + place().string() +
                                        GetParam().says))
            << GetParam().what << ": " << run.err;
        EXPECT_TRUE(run.err.ends_with(
            GetParam().says == std::string(" is not a file\n") ? "\n" : ": install corvalin again\n"))
            << run.err;
    }
}

std::string pluginBytes() { return readFile(CORVALIN_SWORD_PLUGIN); }

INSTANTIATE_TEST_SUITE_P(
    InItsPlace, DamagedPlugin,
    ::testing::Values(
        DamageCase{"cut short",
                   [](const fs::path& place) { writeFile(place, pluginBytes().substr(0, 20000)); },
                   " is damaged (20000 bytes, not the "},
        DamageCase{"overwritten in the middle",
                   [](const fs::path& place) {
                       std::string bytes = pluginBytes();
                       bytes.replace(bytes.size() / 2, 64, std::string(64, 'x'));
                       writeFile(place, bytes);
                   },
                   " is damaged ("},
        DamageCase{"a FIFO", [](const fs::path& place) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); },
                   " is not a file\n"}));

TEST(PluginFingerprint, IsTheSizeAndTheFnv1aHashOfTheBytes) {
    EXPECT_EQ(fnv1a(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a("foobar"), 0x85944171f73967e8ULL);
    const ScratchFolder folder;
    writeFile(folder / "file", "foobar");
    EXPECT_EQ(fingerprintOf((folder / "file").string()).orThrow(),
              (FileFingerprint{6, 0x85944171f73967e8ULL}));
}

}  // namespace
}  // namespace corvalin
