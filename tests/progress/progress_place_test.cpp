#include "progress/progress_place.h"

#include <gtest/gtest.h>

namespace corvalin {
namespace {

TEST(ProgressPlace, TheSettingChoosesElseTheUsersDataFolder) {
    struct Case {
        std::optional<std::string> setting;
        std::optional<std::filesystem::path> dataHome;
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {std::nullopt, "/home/u/.local/share", "/home/u/.local/share/corvalin/progress.sqlite3"},
        {"", "/data", "/data/corvalin/progress.sqlite3"},
        {"/tmp/mine.db", "/data", "/tmp/mine.db"},
        {"off", "/data", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressDatabase(c.setting, c.dataHome), c.expected) << c.setting.value_or("(unset)");
    }
}

}  // namespace
}  // namespace corvalin
