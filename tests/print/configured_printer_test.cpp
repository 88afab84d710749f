#include "print/configured_printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "private_cups.h"
#include "support/run_settings.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

class ConfiguredPrinterTest : public ::testing::Test {
protected:
    ConfiguredPrinterTest() : queueFile(cups.addQueue("listing")) { cups.setDefault("listing"); }

    void printOneLine(const EnvironmentValues& environment) {
        std::unique_ptr<Printer> printer = makeConfiguredPrinter(settingsWith(environment).printer);
        ASSERT_TRUE(printer->isReady());
        printer->beginJob("A.PAK");
        printer->writeLine("x");
        printer->endJob();
    }

    PrivateCups cups;
    fs::path queueFile;
};

TEST_F(ConfiguredPrinterTest, APathSendsTheListingThereInsteadOfToCups) {
    const fs::path file = cups.folder() / "listing.txt";
    printOneLine({{"CORVALIN_PRINTER", file.string()}});

    EXPECT_EQ(readFile(file), "x\n");
    EXPECT_TRUE(cups.jobs("listing").empty());
}

class ConfiguredPrinterCupsTest : public ConfiguredPrinterTest,
                                  public ::testing::WithParamInterface<std::optional<const char*>> {};

TEST_P(ConfiguredPrinterCupsTest, NoPathPrintsThroughCups) {
    EnvironmentValues environment;
    if (GetParam()) environment["CORVALIN_PRINTER"] = *GetParam();

    printOneLine(environment);

    EXPECT_EQ(cups.waitForJobFile(queueFile), "x\n");
}

INSTANTIATE_TEST_SUITE_P(Settings, ConfiguredPrinterCupsTest, ::testing::Values(std::nullopt, ""),
                         [](const auto& info) { return info.param ? "Empty" : "Unset"; });

}  // namespace
}  // namespace corvalin
