#include "print/file_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "base/failure.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

class FilePrinterTest : public ::testing::Test {
protected:
    FilePrinterTest() {
        std::string pattern = (fs::temp_directory_path() / "corvalin-print.XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    ~FilePrinterTest() override { fs::remove_all(folder); }

    static void printListing(Printer& printer, std::initializer_list<std::string> lines) {
        printer.beginJob("A.PAK");
        for (const std::string& line : lines) printer.writeLine(line);
        printer.endJob();
    }

    fs::path folder;
};

TEST_F(FilePrinterTest, AppendsEachListingAsUtf8) {
    const fs::path file = folder / "listing.txt";
    writeFile(file, "kept\n");
    FilePrinter printer(file);

    printListing(printer, {"", "caf\x82 \xB3", std::string(70, ' ')});
    printListing(printer, {"again"});

    EXPECT_EQ(readFile(file), "kept\n\ncaf\xC3\xA9 \xE2\x94\x82\n" + std::string(70, ' ') + "\nagain\n");
}

TEST_F(FilePrinterTest, CreatesAMissingFileReadableByAll) {
    const fs::path file = folder / "listing.txt";
    const mode_t previousMask = umask(022);
    FilePrinter printer(file);

    printListing(printer, {"x"});

    umask(previousMask);
    EXPECT_EQ(readFile(file), "x\n");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
}

struct ReadinessCase {
    const char* name;
    std::function<fs::path(const fs::path& folder)> makePath;
    bool ready;
    std::string why = {};  // how the reason ends, for a path that is not ready
};

class FilePrinterReadinessTest : public FilePrinterTest,
                                 public ::testing::WithParamInterface<ReadinessCase> {};

// The check must neither wait for a reader nor leave anything behind.
TEST_P(FilePrinterReadinessTest, TellsWhetherThePathTakesOutput) {
    const fs::path path = GetParam().makePath(folder);
    const bool existed = fs::exists(path);
    FilePrinter printer(path);

    const Readiness readiness = printer.isReady();
    EXPECT_EQ(static_cast<bool>(readiness), GetParam().ready);
    if (!readiness) {
        EXPECT_EQ(std::string(readiness.failure().what()),
                  "cannot write " + path.string() + ": " + GetParam().why);
    }

    EXPECT_EQ(fs::exists(path), existed);
    if (fs::is_regular_file(path)) {
        EXPECT_EQ(readFile(path), "kept\n");
    }
}

fs::path existingFile(const fs::path& folder) {
    writeFile(folder / "listing.txt", "kept\n");
    return folder / "listing.txt";
}

fs::path fifo(const fs::path& folder) {
    const fs::path path = folder / "printer";
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FilePrinterReadinessTest,
    ::testing::Values(ReadinessCase{"ExistingFile", existingFile, true},
                      ReadinessCase{"MissingFileInAFolder", [](const fs::path& f) { return f / "new.txt"; },
                                    true},
                      ReadinessCase{"MissingFolder", [](const fs::path& f) { return f / "gone" / "new.txt"; },
                                    false, "there is no such folder"},
                      ReadinessCase{"Folder", [](const fs::path& f) { return f; }, false, "it is a folder"},
                      // Nothing tells whether a FIFO has a reader without
                      // opening it: the job finds out when it begins.
                      ReadinessCase{"Fifo", fifo, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePrinterTest, WritesToAFifoThatHasAReader) {
    const fs::path path = fifo(folder);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FilePrinter printer(path);

    ASSERT_TRUE(printer.isReady());
    printListing(printer, {"one", "two"});

    char received[64] = {};
    EXPECT_EQ(read(reader, received, sizeof received), 8);
    EXPECT_STREQ(received, "one\ntwo\n");
    close(reader);
}

// A reader such as `cat printer > /dev/lp0` waits to be opened and ends at the end of the data:
// opening and closing the FIFO to check it would end the reader before the listing came.
TEST_F(FilePrinterTest, CheckingAFifoLeavesItsReaderWaitingForTheListing) {
    const fs::path path = fifo(folder);
    std::string received;
    std::thread reader([&] {
        const int fd = open(path.c_str(), O_RDONLY);
        char buffer[64];
        for (ssize_t count; (count = read(fd, buffer, sizeof buffer)) > 0;) received.append(buffer, count);
        close(fd);
    });
    FilePrinter printer(path);
    ASSERT_TRUE(printer.isReady());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a reader woken by the check has ended
    bool printed = false;
    for (int attempt = 0; attempt < 50 && !printed; ++attempt) {
        try {
            printListing(printer, {"one", "two"});
            printed = true;
        } catch (const Failure&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the reader has not opened yet
        }
    }
    reader.join();
    EXPECT_TRUE(printed);
    EXPECT_EQ(received, "one\ntwo\n");
}

TEST_F(FilePrinterTest, AFifoWithoutAReaderFailsWhenTheJobBegins) {
    FilePrinter printer(fifo(folder));
    try {
        printer.beginJob("A.PAK");
        FAIL() << "began a job on a FIFO that nobody reads";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceIoError);
    }
}

// A reader that stops taking data: the printer keeps the program's screen and keys alive while
// it waits, and gives up after its patience.
TEST_F(FilePrinterTest, AStalledDeviceIsWaitedForWhileTheProgramGoesOnThenFails) {
    const fs::path path = fifo(folder);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FilePrinter printer(path, std::chrono::milliseconds(300));
    int waits = 0;
    printer.whileWaiting([&] { ++waits; });
    printer.beginJob("A.PAK");
    try {
        for (int line = 0; line < 100000; ++line) printer.writeLine(std::string(70, 'x'));
        FAIL() << "a FIFO that nobody empties took everything";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceTimeout);
        EXPECT_NE(std::string(failure.where()).find("took nothing"), std::string::npos) << failure.where();
    }
    EXPECT_GT(waits, 0);
    close(reader);
}

// Whatever ends the program while it waits (the exit key, a signal) leaves the write at once.
TEST_F(FilePrinterTest, WhatTheWaitThrowsEndsTheWrite) {
    const fs::path path = fifo(folder);
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FilePrinter printer(path);
    struct Ended {};
    printer.whileWaiting([] { throw Ended{}; });
    printer.beginJob("A.PAK");
    EXPECT_THROW(
        {
            for (int line = 0; line < 100000; ++line) printer.writeLine(std::string(70, 'x'));
        },
        Ended);
    close(reader);
}

TEST_F(FilePrinterTest, AFullDeviceFailsAsDiskFull) {
    FilePrinter printer("/dev/full");
    ASSERT_TRUE(printer.isReady());
    printer.beginJob("A.PAK");

    try {
        printer.writeLine("x");
        FAIL() << "writing to /dev/full succeeded";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DiskFull);
        EXPECT_NE(std::string(failure.where()).find("/dev/full"), std::string::npos) << failure.where();
    }
}

TEST_F(FilePrinterTest, AMissingFolderFailsWhenTheJobBegins) {
    FilePrinter printer(folder / "gone" / "listing.txt");

    try {
        printer.beginJob("A.PAK");
        FAIL() << "opened a file in a missing folder";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::DeviceIoError);
        EXPECT_EQ(std::string(failure.where()).rfind("printing: ", 0), 0u) << failure.where();
    }
}

}  // namespace
}  // namespace corvalin
