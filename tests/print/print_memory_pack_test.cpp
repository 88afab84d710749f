#include "print/print_memory_pack.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "packs/scripture_card.h"
#include "shell/run_program.h"
#include "support/scripted_terminal.h"
#include "support/test_files.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using testing::RecordingTerminal;
using testing::ScriptedTerminal;
using testing::textAt;

constexpr const char* kPrinterMessage = "    Please Check Your Printer is ONLINE    ";
constexpr const char* kMenuPrompt = " Press selection to continue, or F1 to exit ";
constexpr const char* kNamePrompt = "Memory Pack Name? ";

struct Card {
    std::string reference;
    std::array<std::string, ScriptureCard::lineCount> lines;
};

// A short reference and three empty lines, so that the blanks the listing keeps show.
Card john316() {
    return {"John 3:16",
            {"For God so loved the world, that he gave his only begotten Son, that",
             "whosoever believeth in him should not perish, but have everlasting", "life.", "", "", ""}};
}

// Every field names its card, so a card printed twice, out of order or cut short shows.
std::vector<Card> numberedCards(int count) {
    std::vector<Card> cards;
    for (int n = 1; n <= count; ++n) {
        Card card{"Psalm 119:" + std::to_string(n), {}};
        for (std::size_t line = 0; line < card.lines.size(); ++line) {
            card.lines[line] = "verse " + std::to_string(n) + ", line " + std::to_string(line + 1);
        }
        cards.push_back(card);
    }
    return cards;
}

// The listing a pack should print, built from its texts.
std::vector<std::string> expectedListing(const std::string& packName, const std::vector<Card>& cards) {
    std::vector<std::string> lines{"", std::string(20, ' ') + " CORVALINDETH - " + packName, "", ""};
    for (const Card& card : cards) {
        lines.push_back(padded(card.reference, 15));
        lines.push_back("");
        for (const std::string& line : card.lines) lines.push_back(padded(line, 70));
        lines.push_back("");
        lines.push_back("");
    }
    return lines;
}

std::string printingLine(const std::string& packName) { return "PRINTING " + packName + " - PLEASE STANDBY"; }

bool showsPrinting(const Screen& screen, const std::string& packName) {
    const std::string line = printingLine(packName);
    return textAt(screen, 13, 27, static_cast<int>(line.size())) == line;
}

bool showsMainMenu(const Screen& screen) {
    return textAt(screen, 6, 28, 25) == "    M A I N   M E N U    " &&
           textAt(screen, 10, 27, 29) == " 1  BEGIN CORVALINDETH DRILL " &&
           textAt(screen, 14, 27, 34) == " 3  PRINTOUT SELECTED MEMORY PAKs " &&
           textAt(screen, 20, 27, 17) == " 6  EXIT PROGRAM " && textAt(screen, 23, 19, 44) == kMenuPrompt;
}

bool showsNamePrompt(const Screen& screen) { return textAt(screen, 22, 25, 18) == kNamePrompt; }

// A printer that keeps what it is given, with the console's screen as each line went out. It can
// be made not ready, or to fail, or to see the exit key pressed, after a number of lines.
class RecordingPrinter : public Printer {
public:
    enum class Interruption { None, DeviceFails, ExitKeyPressed };

    RecordingPrinter(const TextConsole& console, ScriptedTerminal& terminal)
        : console_(console), terminal_(terminal) {}

    Readiness isReady() override {
        events.push_back("isReady");
        return ready ? Done{} : notReady("queue listing is stopped");
    }
    void beginJob(std::string_view title) override { events.push_back("begin " + std::string(title)); }
    void writeLine(std::string_view line) override {
        if (lines.size() == interruptAfter) {
            if (interruption == Interruption::DeviceFails) {
                throw Failure(FailureKind::DeviceIoError, "printing: writing to", "a device", "it failed");
            }
            if (interruption == Interruption::ExitKeyPressed) terminal_.typeAhead(keys::f1);
        }
        lines.emplace_back(line);
        screensAtLines.push_back(console_.screen());
    }
    void endJob() override { events.push_back("end"); }
    void cancelJob() noexcept override { events.push_back("cancel"); }

    bool ready = true;
    Interruption interruption = Interruption::None;
    std::size_t interruptAfter = 0;

    std::vector<std::string> events;
    std::vector<std::string> lines;
    std::vector<Screen> screensAtLines;

private:
    const TextConsole& console_;
    ScriptedTerminal& terminal_;
};

// The whole program on a scripted terminal, in a fresh working folder for the packs, printing
// to a RecordingPrinter unless a test gives it another printer.
class PrintoutTest : public ::testing::Test {
protected:
    PrintoutTest() {
        std::string pattern = (fs::temp_directory_path() / "corvalin-printout-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a working folder");
        folder = pattern;
        previousFolder_ = fs::current_path();
        fs::current_path(folder);
        program.packFolder = folder;
        program.secondsOfDay = [] { return 7u; };
        auto recording = std::make_unique<RecordingPrinter>(console, terminal);
        printer = recording.get();
        program.printer = std::move(recording);
    }
    ~PrintoutTest() override {
        fs::current_path(previousFolder_);
        fs::remove_all(folder);
    }

    void writePack(const std::string& name, const std::vector<Card>& cards) const {
        std::ofstream file(folder / name, std::ios::binary);
        for (const Card& card : cards)
            file << ScriptureCard::fromTexts(card.reference, card.lines).toRecord();
    }

    // Runs the program from the title screen until the script runs out or the program ends.
    void run() {
        try {
            runProgram(program);
            ended = true;
        } catch (const testing::ScriptExhausted&) {
        }
    }

    // The title screen's key, main-menu choice 3, then the pack name and Enter.
    void printPack(const std::string& name) {
        terminal.type(" 3").type(name).press(keys::enter);
        run();
    }

    const Screen* firstShown(const std::function<bool(const Screen&)>& condition) const {
        auto found = std::find_if(terminal.everyScreen.begin(), terminal.everyScreen.end(), condition);
        return found == terminal.everyScreen.end() ? nullptr : &*found;
    }

    fs::path folder;
    RecordingTerminal terminal;
    TextConsole console{terminal};
    Program program{console, "."};
    RecordingPrinter* printer;
    bool ended = false;

private:
    fs::path previousFolder_;
};

class PrintoutNameTest : public PrintoutTest, public ::testing::WithParamInterface<const char*> {};

// The name is printed as it was typed, so a name in lower or mixed case stays so.
TEST_P(PrintoutNameTest, OneCardPrintsFourteenLinesAsOneJobThenTheMenuStartsAfresh) {
    const std::string name = GetParam();
    writePack(name, {john316()});

    printPack(name);

    const std::string blankLine(70, ' ');
    EXPECT_EQ(printer->lines,
              (std::vector<std::string>{
                  "",
                  "                     CORVALINDETH - " + name,
                  "",
                  "",
                  "John 3:16      ",
                  "",
                  padded("For God so loved the world, that he gave his only begotten Son, that", 70),
                  padded("whosoever believeth in him should not perish, but have everlasting", 70),
                  padded("life.", 70),
                  blankLine,
                  blankLine,
                  blankLine,
                  "",
                  "",
              }));
    EXPECT_EQ(printer->events, (std::vector<std::string>{"isReady", "begin " + name, "end"}));
    const Screen* printing = firstShown([&](const Screen& s) { return showsPrinting(s, name); });
    ASSERT_NE(printing, nullptr);
    EXPECT_EQ(printing->cell(13, 27), (Cell{'P', 14, 0}));
    // Afresh: no title screen, no pack kept for a retest.
    EXPECT_TRUE(showsMainMenu(terminal.shown()));
    EXPECT_EQ(program.pack.cards.cardCount, 0);
    EXPECT_FALSE(program.pack.file.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Names, PrintoutNameTest, ::testing::Values("JOHN.PAK", "john.pak", "John3.Pak"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST_F(PrintoutTest, AFullPackPrintsEveryCardInOrderWithThePrintingLineShownThroughout) {
    const std::vector<Card> cards = numberedCards(ScriptureCard::maxCards);
    writePack("PSALM119.PAK", cards);

    printPack("PSALM119.PAK");

    const std::vector<std::string> expected = expectedListing("PSALM119.PAK", cards);
    ASSERT_EQ(printer->lines.size(), 1204u);
    EXPECT_EQ(printer->lines, expected);
    // From the first line after the header to the last, the screen says what is going on.
    for (std::size_t line = 2; line < printer->screensAtLines.size(); ++line) {
        ASSERT_TRUE(showsPrinting(printer->screensAtLines[line], "PSALM119.PAK")) << "line " << line + 1;
    }
    EXPECT_NE(firstShown([](const Screen& s) { return showsPrinting(s, "PSALM119.PAK"); }), nullptr);
    EXPECT_EQ(printer->events, (std::vector<std::string>{"isReady", "begin PSALM119.PAK", "end"}));
    EXPECT_TRUE(showsMainMenu(terminal.shown()));
}

TEST_F(PrintoutTest, PrinterNotReadyShowsTheMessageAndAsksForNoPack) {
    writePack("JOHN.PAK", {john316()});
    printer->ready = false;

    terminal.type(" 3");
    run();

    const Screen* message =
        firstShown([](const Screen& s) { return textAt(s, 23, 20, 43) == kPrinterMessage; });
    ASSERT_NE(message, nullptr) << "no printer message";
    EXPECT_EQ(message->cell(23, 20), (Cell{' ', 14, 0}));
    EXPECT_EQ(textAt(*message, 24, 20, 25), "queue listing is stopped ") << "why, under the message";
    // The menu stays behind the message.
    EXPECT_EQ(textAt(*message, 14, 27, 34), " 3  PRINTOUT SELECTED MEMORY PAKs ");
    EXPECT_EQ(firstShown(showsNamePrompt), nullptr);
    EXPECT_EQ(printer->events, std::vector<std::string>{"isReady"});
    EXPECT_TRUE(printer->lines.empty());
    // The selection prompt covers the message; the choices are still there.
    EXPECT_TRUE(showsMainMenu(terminal.shown()));
    EXPECT_EQ(textAt(terminal.shown(), 24, 1, 80), std::string(80, ' '));
}

TEST_F(PrintoutTest, AnEmptyPackNameStartsNoJob) {
    writePack("JOHN.PAK", {john316()});

    printPack("");

    EXPECT_EQ(printer->events, std::vector<std::string>{"isReady"});
    EXPECT_TRUE(printer->lines.empty());
    EXPECT_TRUE(showsMainMenu(terminal.shown()));
}

// A drill leaves a missed card for a retest; the printout of the same pack must drop it.
TEST_F(PrintoutTest, AfterAPrintoutThereIsNothingToRetest) {
    writePack("JOHN.PAK", {john316()});
    // Drill: the pack, direction 1, reveal, grade 2 (needs more study), the end screen's key.
    terminal.type(" 1JOHN.PAK").press(keys::enter).type("1 2 ");
    terminal.type("3JOHN.PAK").press(keys::enter).type("2");

    run();

    ASSERT_EQ(printer->events, (std::vector<std::string>{"isReady", "begin JOHN.PAK", "end"}));
    const Screen& afterChoice2 = terminal.shown();
    EXPECT_EQ(textAt(afterChoice2, 23, 19, 44), kMenuPrompt);
    EXPECT_NE(firstShown([](const Screen& s) {
                  return textAt(s, 23, 20, 44) == " There are no verses/refs to be retested on ";
              }),
              nullptr);
}

struct Interruption {
    const char* name;
    RecordingPrinter::Interruption how;
};
std::ostream& operator<<(std::ostream& out, const Interruption& interruption) {
    return out << interruption.name;
}

class InterruptedPrintoutTest : public PrintoutTest, public ::testing::WithParamInterface<Interruption> {};

// Nothing half-printed may stay queued, whether the device fails or the user leaves.
TEST_P(InterruptedPrintoutTest, CancelsTheJob) {
    writePack("PSALM119.PAK", numberedCards(3));
    printer->interruption = GetParam().how;
    printer->interruptAfter = 7;
    terminal.type(" 3PSALM119.PAK").press(keys::enter);

    std::optional<Failure> failure;
    try {
        run();
    } catch (const Failure& thrown) {
        failure = thrown;
    }

    EXPECT_EQ(printer->events, (std::vector<std::string>{"isReady", "begin PSALM119.PAK", "cancel"}));
    EXPECT_FALSE(failure.has_value());
    if (GetParam().how == RecordingPrinter::Interruption::DeviceFails) {
        // A printer that fails part-way is a printer to check: its message, then the main menu
        // from its beginning, with the pack dropped.
        EXPECT_NE(firstShown([](const Screen& s) {
                      return textAt(s, 23, 20, 43) == "    Please Check Your Printer is ONLINE    " &&
                             textAt(s, 13, 27, 9) == "PRINTING ";
                  }),
                  nullptr);
        EXPECT_TRUE(showsMainMenu(console.screen()));
        EXPECT_EQ(program.pack.cards.cardCount, 0);
        EXPECT_FALSE(ended);
    } else {
        EXPECT_FALSE(failure.has_value());
        EXPECT_TRUE(ended);
        EXPECT_EQ(textAt(console.screen(), 11, 22, 27), "way.  The Lord be with You.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, InterruptedPrintoutTest,
    ::testing::Values(Interruption{"DeviceFails", RecordingPrinter::Interruption::DeviceFails},
                      Interruption{"ExitKey", RecordingPrinter::Interruption::ExitKeyPressed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvalin
