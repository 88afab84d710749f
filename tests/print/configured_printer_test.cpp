#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "private_cups.h"
#include "support/test_files.h"
#include "ui/printer.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

class ConfiguredPrinterTest : public ::testing::Test {
protected:
    ConfiguredPrinterTest() : queueFile(cups.addQueue("listing")) { cups.setDefault("listing"); }
    ~ConfiguredPrinterTest() override { unsetenv("CORVALIN_PRINTER"); }

    void printOneLine() {
        std::unique_ptr<Printer> printer = makeConfiguredPrinter();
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
    setenv("CORVALIN_PRINTER", file.c_str(), 1);

    printOneLine();

    EXPECT_EQ(readFile(file), "x\n");
    EXPECT_TRUE(cups.jobs("listing").empty());
}

class ConfiguredPrinterCupsTest : public ConfiguredPrinterTest,
                                  public ::testing::WithParamInterface<std::optional<const char*>> {};

TEST_P(ConfiguredPrinterCupsTest, NoPathPrintsThroughCups) {
    if (GetParam()) setenv("CORVALIN_PRINTER", *GetParam(), 1);

    printOneLine();

    EXPECT_EQ(cups.waitForJobFile(queueFile), "x\n");
}

INSTANTIATE_TEST_SUITE_P(Settings, ConfiguredPrinterCupsTest, ::testing::Values(std::nullopt, ""),
                         [](const auto& info) { return info.param ? "Empty" : "Unset"; });

}  // namespace
}  // namespace corvalin
