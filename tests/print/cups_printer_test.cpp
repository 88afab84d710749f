#include "print/cups_printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "base/failure.h"
#include "private_cups.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

class CupsPrinterTest : public ::testing::Test {
protected:
    // A ready default queue, as most tests need.
    fs::path addDefaultQueue(const std::string& name) {
        const fs::path file = cups.addQueue(name);
        cups.setDefault(name);
        return file;
    }

    PrivateCups cups;
    CupsPrinter printer;
};

TEST_F(CupsPrinterTest, PrintsOneTextJobNamedAfterThePackWithTheLinesAsUtf8) {
    const fs::path file = addDefaultQueue("listing");

    ASSERT_TRUE(printer.isReady());
    printer.beginJob("caf\x82.PAK");
    printer.writeLine("");
    printer.writeLine("John 3:16   \xB3 caf\x82");
    printer.writeLine(std::string(70, ' '));
    printer.endJob();

    EXPECT_EQ(cups.waitForJobFile(file),
              "\nJohn 3:16   \xE2\x94\x82 caf\xC3\xA9\n" + std::string(70, ' ') + "\n");
    const std::vector<PrivateCups::Job> jobs = cups.jobs("listing");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "caf\xC3\xA9.PAK");
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
}

// Far more than one network buffer, so every line must cross in order.
TEST_F(CupsPrinterTest, ALongListingArrivesWhole) {
    const fs::path file = addDefaultQueue("listing");
    std::string expected;

    printer.beginJob("BIG.PAK");
    for (int n = 1; n <= 1204; ++n) {
        std::string line = "line " + std::to_string(n);
        line.resize(70, ' ');
        printer.writeLine(line);
        expected += line + "\n";
    }
    printer.endJob();

    EXPECT_EQ(cups.waitForJobFile(file), expected);
}

struct Unreadiness {
    const char* name;
    std::function<void(PrivateCups&)> change;
    std::string why;                         // what the printer says
    std::optional<NamedSetting> queue = {};  // the setting that names the destination
};

class CupsPrinterUnreadyTest : public CupsPrinterTest, public ::testing::WithParamInterface<Unreadiness> {};

// Asked again after the change, so a stale answer would show.
TEST_P(CupsPrinterUnreadyTest, IsReadyTurnsFalse) {
    addDefaultQueue("listing");
    ASSERT_TRUE(printer.isReady());

    GetParam().change(cups);
    CupsPrinter named(GetParam().queue);

    const Readiness readiness = (GetParam().queue ? named : printer).isReady();
    ASSERT_FALSE(readiness);
    EXPECT_EQ(std::string(readiness.failure().what()), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    QueueStates, CupsPrinterUnreadyTest,
    ::testing::Values(Unreadiness{"RejectingJobs", [](PrivateCups& cups) { cups.rejectJobs("listing"); },
                                  "queue listing is not accepting jobs"},
                      Unreadiness{"Stopped", [](PrivateCups& cups) { cups.stopQueue("listing"); },
                                  "queue listing is stopped"},
                      Unreadiness{
                          "PrinterNamesAMissingQueue", [](PrivateCups&) { setenv("PRINTER", "gone", 1); },
                          "there is no printer gone (set in PRINTER)", NamedSetting{"PRINTER", "gone"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CupsPrinterTest, NoDestinationWhenThereAreNoQueues) {
    EXPECT_FALSE(printer.isReady());
    try {
        printer.beginJob("A.PAK");
        FAIL() << "beginJob without a destination";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceFault);
        EXPECT_EQ(std::string(failure.where()).rfind("printing: ", 0), 0u) << failure.where();
    }
}

TEST_F(CupsPrinterTest, NoDestinationWhenNoQueueIsTheDefault) {
    cups.addQueue("listing");
    const Readiness readiness = printer.isReady();
    ASSERT_FALSE(readiness);
    EXPECT_EQ(std::string(readiness.failure().what()),
              "no default printer is set: set PRINTER or CORVALIN_PRINTER");
}

TEST_F(CupsPrinterTest, AQueueRejectingJobsRefusesTheJob) {
    addDefaultQueue("listing");
    cups.rejectJobs("listing");

    try {
        printer.beginJob("A.PAK");
        FAIL() << "beginJob on a queue that rejects jobs";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceFault);
        EXPECT_NE(std::string(failure.where()).find("listing"), std::string::npos) << failure.where();
    }
    EXPECT_TRUE(cups.jobs("listing").empty());
}

struct DestinationChoice {
    const char* name;
    std::optional<const char*> printerSetting;
    std::optional<const char*> lpdestSetting;
    const char* chosenQueue;
};

class CupsPrinterDestinationTest : public CupsPrinterTest,
                                   public ::testing::WithParamInterface<DestinationChoice> {};

TEST_P(CupsPrinterDestinationTest, PrintsWhereLpWould) {
    addDefaultQueue("alpha");
    cups.addQueue("bravo");
    cups.addQueue("charlie");
    if (GetParam().printerSetting) setenv("PRINTER", *GetParam().printerSetting, 1);
    if (GetParam().lpdestSetting) setenv("LPDEST", *GetParam().lpdestSetting, 1);

    ASSERT_TRUE(printer.isReady());
    printer.beginJob("A.PAK");
    printer.writeLine("x");
    printer.endJob();

    EXPECT_EQ(cups.waitForJobFile(cups.folder() / "jobs" / GetParam().chosenQueue), "x\n");
    for (const char* queue : {"alpha", "bravo", "charlie"}) {
        EXPECT_EQ(cups.jobs(queue).size(), queue == std::string(GetParam().chosenQueue) ? 1u : 0u) << queue;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, CupsPrinterDestinationTest,
                         ::testing::Values(DestinationChoice{"SchedulerDefault", {}, {}, "alpha"},
                                           DestinationChoice{"Printer", "bravo", {}, "bravo"},
                                           DestinationChoice{"Lpdest", {}, "charlie", "charlie"},
                                           DestinationChoice{"LpdestBeforePrinter", "bravo", "charlie",
                                                             "charlie"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Abandonment {
    const char* name;
    std::function<void(std::optional<CupsPrinter>&)> abandon;
};

class CupsPrinterCancelTest : public CupsPrinterTest, public ::testing::WithParamInterface<Abandonment> {};

TEST_P(CupsPrinterCancelTest, LeavesNothingQueuedAndTheNextJobPrints) {
    const fs::path file = addDefaultQueue("listing");
    std::optional<CupsPrinter> abandoned(std::in_place);
    abandoned->beginJob("HALF.PAK");
    abandoned->writeLine("half");

    GetParam().abandon(abandoned);

    const std::vector<PrivateCups::Job> jobs = cups.jobs("listing");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);
    printer.beginJob("WHOLE.PAK");
    printer.writeLine("whole");
    printer.endJob();
    EXPECT_EQ(cups.waitForJobFile(file), "whole\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CupsPrinterCancelTest,
    ::testing::Values(
        Abandonment{"CancelJob", [](std::optional<CupsPrinter>& printer) { printer->cancelJob(); }},
        Abandonment{"Destruction", [](std::optional<CupsPrinter>& printer) { printer.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CupsPrinterFailureTest, ASchedulerThatGoesAwayPartWayFails) {
    std::optional<PrivateCups> cups(std::in_place);
    cups->addQueue("listing");
    cups->setDefault("listing");
    CupsPrinter printer;
    printer.beginJob("A.PAK");
    printer.writeLine("first");

    cups.reset();

    try {
        for (int n = 0; n < 10000; ++n) printer.writeLine(std::string(70, 'x'));
        printer.endJob();
        FAIL() << "the job completed without a scheduler";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceIoError);
        EXPECT_EQ(std::string(failure.where()).rfind("printing: ", 0), 0u) << failure.where();
    }
}

}  // namespace
}  // namespace corvalin
