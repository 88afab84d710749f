#include <cups/ipp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "private_cups.h"
#include "program_fixture.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamePrompt = "Memory Pack Name? ";
constexpr std::string_view kPrinterMessage = "    Please Check Your Printer is ONLINE    ";

// Card n is "Psalm 119:n" and its lines name the card; the last line is left empty.
std::string cardReference(int n) { return "Psalm 119:" + std::to_string(n); }
std::string cardLine(int n, int line) {
    return line == 6 ? "" : "verse " + std::to_string(n) + ", line " + std::to_string(line);
}

// Whole 441-byte records: the reference field, then six fields of a separator and 70 bytes.
std::string packOfCards(int cards) {
    std::string bytes;
    for (int n = 1; n <= cards; ++n) {
        bytes += padded(cardReference(n), 15);
        for (int line = 1; line <= 6; ++line) bytes += "\\" + padded(cardLine(n, line), 70);
    }
    return bytes;
}

// What the printer should receive for that pack, byte for byte.
std::string listingOf(const std::string& packName, int cards) {
    std::string listing = "\n" + std::string(20, ' ') + " CORVALINDETH - " + packName + "\n\n\n";
    for (int n = 1; n <= cards; ++n) {
        listing += padded(cardReference(n), 15) + "\n\n";
        for (int line = 1; line <= 6; ++line) listing += padded(cardLine(n, line), 70) + "\n";
        listing += "\n\n";
    }
    return listing;
}

// The program against a scheduler of the test's own. The harness gives the program a small
// environment of its own, so the scheduler's settings are passed on to it by name.
class Printout : public ProgramTest {
protected:
    void startProgram(std::vector<std::pair<std::string, std::string>> settings = {}) {
        settings.insert(settings.begin(), {{"CUPS_SERVER", cups.serverSocket()},
                                           {"CUPS_SERVERROOT", (cups.folder() / "conf").string()},
                                           {"HOME", cups.folder().string()}});
        start(Start{.environment = settings});
    }
    fs::path addDefaultQueue() {
        const fs::path file = cups.addQueue("listing");
        cups.setDefault("listing");
        return file;
    }
    void writePack(const std::string& name, int cards) const {
        std::ofstream(workingDirectory_ / name, std::ios::binary) << packOfCards(cards);
    }
    // From the title screen to the pack prompt of main-menu choice 3.
    testing::AssertionResult reachPackPrompt() {
        if (auto menu = reachMainMenu(); !menu) return menu;
        session().type("3");
        return shows(22, 25, kNamePrompt);
    }
    // From the title screen to the pack named at the prompt of main-menu choice 3.
    testing::AssertionResult namePack(const std::string& name) {
        if (auto prompt = reachPackPrompt(); !prompt) return prompt;
        session().type(name);
        if (auto typed = shows(22, 25, std::string(kNamePrompt) + name); !typed) return typed;
        session().mark();
        session().press(Key::Enter);
        return testing::AssertionSuccess();
    }
    // Names the pack and waits until the printout is over and the menu is back.
    testing::AssertionResult printPack(const std::string& name) {
        if (auto named = namePack(name); !named) return named;
        return showsMainMenu();
    }

    PrivateCups cups;
};

class PrintoutListing : public Printout, public testing::WithParamInterface<int> {};

TEST_P(PrintoutListing, ReachesTheDefaultQueueAsOneJobByteForByte) {
    const int cards = GetParam();
    const fs::path queueFile = addDefaultQueue();
    writePack("psalm119.pak", cards);
    startProgram();

    ASSERT_TRUE(printPack("psalm119.pak"));

    EXPECT_EQ(cups.waitForJobFile(queueFile), listingOf("psalm119.pak", cards));
    const std::vector<PrivateCups::Job> jobs = cups.jobs("listing");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "psalm119.pak");
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
}

INSTANTIATE_TEST_SUITE_P(Packs, PrintoutListing, testing::Values(1, 120),
                         [](const auto& info) { return std::to_string(info.param) + "Cards"; });

TEST_F(Printout, ThePrintingLineIsShownBeforeTheMenuComesBack) {
    addDefaultQueue();
    writePack("PSALM119.PAK", 120);
    startProgram();

    ASSERT_TRUE(printPack("PSALM119.PAK"));

    const std::string sent(session().sinceMark());
    const std::size_t printing = sent.find("PRINTING");
    ASSERT_NE(printing, std::string::npos) << escapeBytes(sent);
    EXPECT_LT(printing, sent.find("STANDBY")) << escapeBytes(sent);
    EXPECT_LT(sent.find("STANDBY"), sent.find("EXIT PROGRAM")) << escapeBytes(sent);
}

TEST_F(Printout, TheFileSettingTakesTheSameListingInsteadOfTheQueue) {
    addDefaultQueue();
    writePack("PSALM119.PAK", 120);
    const fs::path file = workingDirectory_ / "listing.txt";
    std::ofstream(file, std::ios::binary) << "an earlier listing\n";
    startProgram({{"CORVALIN_PRINTER", file.string()}});

    ASSERT_TRUE(printPack("PSALM119.PAK"));

    EXPECT_EQ(readFile(file), "an earlier listing\n" + listingOf("PSALM119.PAK", 120));
    EXPECT_TRUE(cups.jobs("listing").empty());
}

struct Unreadiness {
    const char* name;
    std::function<void(PrivateCups&)> prepare;
    bool queueExists;
    std::string why;  // the line under the message
};
std::ostream& operator<<(std::ostream& out, const Unreadiness& unreadiness) {
    return out << unreadiness.name;
}

class PrinterNotReady : public Printout, public testing::WithParamInterface<Unreadiness> {};

TEST_P(PrinterNotReady, ShowsTheMessageAsksForNoPackAndPrintsNothing) {
    GetParam().prepare(cups);
    writePack("PSALM119.PAK", 1);
    startProgram();
    ASSERT_TRUE(reachMainMenu());
    session().mark();

    session().type("3");

    ASSERT_TRUE(shows(23, 20, kPrinterMessage));
    EXPECT_TRUE(shows(24, 20, GetParam().why));
    EXPECT_TRUE(shows(14, 27, " 3  PRINTOUT SELECTED MEMORY PAKs "));
    EXPECT_TRUE(shows(23, 19, kMenuPrompt));
    EXPECT_TRUE(showsMainMenu());
    EXPECT_EQ(std::string(session().sinceMark()).find(kNamePrompt), std::string::npos);
    if (GetParam().queueExists) {
        EXPECT_TRUE(cups.jobs("listing").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Queues, PrinterNotReady,
    testing::Values(Unreadiness{"RejectsJobs",
                                [](PrivateCups& cups) {
                                    cups.addQueue("listing");
                                    cups.setDefault("listing");
                                    cups.rejectJobs("listing");
                                },
                                true, "queue listing is not accepting jobs"},
                    Unreadiness{"Stopped",
                                [](PrivateCups& cups) {
                                    cups.addQueue("listing");
                                    cups.setDefault("listing");
                                    cups.stopQueue("listing");
                                },
                                true, "queue listing is stopped"},
                    Unreadiness{"NoDefault", [](PrivateCups& cups) { cups.addQueue("listing"); }, true,
                                "no default printer is set: set PRINTER or CORVALIN_PRINTER"},
                    Unreadiness{"NoQueueAtAll", [](PrivateCups&) {}, false,
                                "no default printer is set: set PRINTER or CORVALIN_PRINTER"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Printout, ExitKeyAtThePackPromptLeavesNoJob) {
    addDefaultQueue();
    writePack("PSALM119.PAK", 1);
    startProgram();
    ASSERT_TRUE(reachPackPrompt());
    session().type("PSALM");

    session().press(Key::F1);

    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    EXPECT_TRUE(status->exited && status->code == 0) << status->describe();
    for (const PrivateCups::Job& job : cups.jobs("listing")) {
        EXPECT_EQ(job.state, IPP_JSTATE_CANCELED) << "job " << job.id;
    }
}

// A device that takes nothing once the listing has begun: the printer message, then the main
// menu as after a printout.
TEST_F(Printout, APrinterFailingPartWayShowsThePrinterMessageThenTheMenu) {
    writePack("PSALM119.PAK", 1);
    startProgram({{"CORVALIN_PRINTER", "/dev/full"}});

    ASSERT_TRUE(namePack("PSALM119.PAK"));

    ASSERT_TRUE(shows(23, 20, kPrinterMessage));
    ASSERT_TRUE(showsMainMenu());
    session().type("6");
    const auto status = session().waitForExit();
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    EXPECT_TRUE(status->exited && status->code == 0) << status->describe();
}

// A reader that stops taking the listing must not hold the program: the exit key still ends it
// at once, with the terminal given back.
TEST_F(Printout, AStalledPrinterIsLeftByTheExitKey) {
    writePack("PSALM119.PAK", 120);
    const fs::path printer = workingDirectory_ / "printer";
    ASSERT_EQ(::mkfifo(printer.c_str(), 0600), 0);
    const int reader = ::open(printer.c_str(), O_RDONLY | O_NONBLOCK);  // opens it, reads nothing
    ASSERT_GE(reader, 0);
    // A pipe of one page, which the listing of 120 cards (53 KB) fills at once.
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    startProgram({{"CORVALIN_PRINTER", printer.string()}});

    ASSERT_TRUE(namePack("PSALM119.PAK"));
    ASSERT_TRUE(shows(13, 27, "PRINTING PSALM119.PAK - PLEASE STANDBY"));
    ASSERT_TRUE(session().waitForQuiet(std::chrono::milliseconds(300)));  // the pipe is full
    session().press(Key::F1);

    const auto status = session().waitForExit();
    ::close(reader);
    ASSERT_TRUE(status.has_value()) << "still running" << screenForMessage();
    EXPECT_TRUE(status->exited && status->code == 0) << status->describe();
    EXPECT_TRUE(terminalRestored());
}

}  // namespace
}  // namespace corvalin
