#include "support/run_settings.h"

#include <gtest/gtest.h>

#include "run/settings_from_environment.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

TEST(ProgressSetting, TheSettingChoosesElseTheUsersDataFolder) {
    struct Case {
        EnvironmentValues environment;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {{{"HOME", "/home/u"}}, "/home/u/.local/share/corvalin/progress.sqlite3"},
        {{{"CORVALIN_PROGRESS", ""}, {"XDG_DATA_HOME", "/data"}}, "/data/corvalin/progress.sqlite3"},
        {{{"CORVALIN_PROGRESS", "/tmp/mine.db"}, {"XDG_DATA_HOME", "/data"}}, "/tmp/mine.db"},
        // A relative path is meant from where the program was started.
        {{{"CORVALIN_PROGRESS", "prog.db"}}, "/start/prog.db"},
        {{{"CORVALIN_PROGRESS", "off"}, {"XDG_DATA_HOME", "/data"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const RunSettings settings = settingsWith(c.environment);
        EXPECT_EQ(settings.log.database, c.expected);
        EXPECT_EQ(settings.log.whyNone.empty(), c.expected.has_value());
    }
}

TEST(ProgressSetting, WithoutOneSaysWhy) {
    EXPECT_EQ(settingsWith({{"CORVALIN_PROGRESS", "off"}}).log.whyNone,
              "the progress log is off (CORVALIN_PROGRESS=off)");
    // A folder to keep it in is what is missing, not a setting the user never made.
    EXPECT_EQ(settingsWith({{"HOME", "relative"}}).log.whyNone,
              "there is no folder to keep the progress log in: set HOME, XDG_DATA_HOME or CORVALIN_PROGRESS");
}

TEST(RunSettings, PathsAreMadeWholeFromTheStartingFolder) {
    const RunSettings settings = settingsWith({{"CORVALIN_PACKS", "packs"},
                                               {"CORVALIN_PRINTER", "out.txt"},
                                               {"CORVALIN_BIBLE", "web"},
                                               {"CORVALIN_SYNC", "Sync/corvalin"}});
    EXPECT_EQ(settings.packs.settings().chosen, fs::path("/start/packs"));
    EXPECT_EQ(settings.printer.file, fs::path("/start/out.txt"));
    EXPECT_EQ(settings.sync.folder, fs::path("/start/Sync/corvalin"));
    EXPECT_EQ(settings.bible, "web");
    EXPECT_EQ(settings.startFolder, fs::path("/start"));
}

TEST(RunSettings, EmptySettingsAreNoSettings) {
    const RunSettings settings = settingsWith({{"CORVALIN_PACKS", ""},
                                               {"CORVALIN_PRINTER", ""},
                                               {"LPDEST", ""},
                                               {"CORVALIN_SYNC", ""},
                                               {"CORVALIN_DEVICE", ""}});
    EXPECT_FALSE(settings.packs.settings().chosen);
    EXPECT_FALSE(settings.printer.file);
    EXPECT_FALSE(settings.printer.queue);
    EXPECT_FALSE(settings.sync.folder);
    EXPECT_EQ(settings.sync.device, "");
}

// The machine's name goes into a file name and before the ':' of every uid.
TEST(RunSettings, TheDeviceNameIsTakenOrRefusedSayingWhy) {
    EXPECT_EQ(settingsWith({{"CORVALIN_DEVICE", "laptop-2.home_x"}}).sync.device, "laptop-2.home_x");
    for (const std::string& name :
         std::vector<std::string>{"my/laptop", "lap:top", "lap top", std::string(65, 'a')}) {
        const Result<RunSettings> refused = settingsFrom(
            [&](std::string_view asked) {
                return asked == "CORVALIN_DEVICE" ? std::optional(name) : std::nullopt;
            },
            "/start", std::nullopt);
        ASSERT_FALSE(refused) << name;
        EXPECT_TRUE(std::string(refused.failure().what()).starts_with("CORVALIN_DEVICE")) << name;
    }
}

TEST(RunSettings, TheDayStartAndTheRetentionAreReadOrRefusedSayingWhy) {
    const RunSettings usual = settingsWith({});
    EXPECT_EQ(usual.log.scheduling.dayStartHour, 4);
    EXPECT_DOUBLE_EQ(usual.log.scheduling.desiredRetention, 0.9);
    const RunSettings chosen = settingsWith({{"CORVALIN_DAY_STARTS", "0"}, {"CORVALIN_RETENTION", "0.85"}});
    EXPECT_EQ(chosen.log.scheduling.dayStartHour, 0);
    EXPECT_DOUBLE_EQ(chosen.log.scheduling.desiredRetention, 0.85);
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"CORVALIN_DAY_STARTS", "24"},
                                                          {"CORVALIN_DAY_STARTS", "4am"},
                                                          {"CORVALIN_RETENTION", "0.99"},
                                                          {"CORVALIN_RETENTION", "90%"}}) {
        const Result<RunSettings> refused = settingsFrom(
            [&](std::string_view asked) { return asked == name ? std::optional(value) : std::nullopt; },
            "/start", std::nullopt);
        ASSERT_FALSE(refused) << name << "=" << value;
        EXPECT_TRUE(std::string(refused.failure().what()).starts_with(name)) << refused.failure().what();
    }
}

TEST(RunSettings, ThePrinterQueueIsNamedAsLpTakesIt) {
    const RunSettings both = settingsWith({{"LPDEST", "laser"}, {"PRINTER", "ink"}});
    ASSERT_TRUE(both.printer.queue);
    EXPECT_EQ(both.printer.queue->name, "LPDEST");
    EXPECT_EQ(both.printer.queue->value, "laser");
    EXPECT_EQ(settingsWith({{"PRINTER", "ink"}}).printer.queue->name, "PRINTER");
}

TEST(RunSettings, ThePaperIsSeenInPapersizeAndTheTerritoryOfThePaperLocale) {
    struct Case {
        EnvironmentValues environment;
        std::string territory;
    };
    const Case cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, "US"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_PAPER", "de_DE.UTF-8"}}, "DE"},
        {{{"LC_ALL", "fr_CA@euro"}, {"LC_PAPER", "de_DE.UTF-8"}}, "CA"},
        {{{"LC_ALL", ""}, {"LC_PAPER", ""}, {"LANG", "en_GB"}}, "GB"},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(settingsWith(c.environment).paper.territory, c.territory);
    EXPECT_EQ(settingsWith({{"PAPERSIZE", "letter"}}).paper.paperSize, "letter");
    EXPECT_EQ(settingsWith({}).paper.paperSize, "");
}

}  // namespace
}  // namespace corvalin
