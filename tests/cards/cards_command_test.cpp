// corvalin cards as a user runs it, its PDF read back with poppler's tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "cards/card_sheet_layout.h"
#include "pdf_text.h"
#include "private_cups.h"
#include "subprocess.h"
#include "support/pack_records.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr double kA4Width = 595.276;
constexpr double kA4Height = 841.89;
constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;

// Settings of the test's own, so that neither this machine's printers and lpoptions nor its
// locale choose the paper.
std::vector<std::string> settingsOnly(const ScratchFolder& folder, std::vector<std::string> settings = {}) {
    // These go after the caller's settings, so a name such as LANG can be in the list twice, first
    // with the test's value and then blank. The tests that pass settings rely on the first one
    // holding, so the order must stay.
    for (const char* blank : {"LC_ALL", "LC_PAPER", "LANG", "PAPERSIZE", "CORVALIN_PRINTER"})
        settings.push_back(std::string(blank) + "=");
    // No test creates this socket, so no scheduler answers unless the caller's own CUPS_SERVER
    // comes first.
    settings.push_back("CUPS_SERVER=" + (folder / "no-scheduler").string());
    // CUPS reads lpoptions from its server root and from .cups under HOME, so both are pointed at
    // the scratch folder.
    settings.push_back("CUPS_SERVERROOT=" + folder.path().string());
    settings.push_back("HOME=" + folder.path().string());
    return settings;
}

// The scratch folder is also where the program runs, so the tests can name packs and outputs by
// relative paths.
ProgramRun runCards(const ScratchFolder& folder, std::vector<std::string> arguments,
                    std::vector<std::string> settings = {}) {
    arguments.insert(arguments.begin(), "cards");
    return runCorvalin(arguments, {.folder = folder.path(), .environment = settingsOnly(folder, settings)});
}

// pdfinfo prints rounded figures, hence the tolerance. A hundredth of a point is far below the
// 16.7 points by which the widths of A4 and letter differ.
bool isPage(const PdfPage& page, double width, double height) {
    return std::abs(page.width - width) < 0.01 && std::abs(page.height - height) < 0.01;
}

struct Sheets {
    int cards;
    const char* paper;
    // Counts both sides of the paper, two pages to a sheet: 11 cards take two sheets and so four
    // pages.
    std::size_t pages;
};

class CardsPages : public ::testing::TestWithParam<Sheets> {};

TEST_P(CardsPages, ASheetOfFrontsAndBacksForEveryTenCards) {
    const ScratchFolder folder;
    writeFile(folder / "P.PAK", samplePack(GetParam().cards));

    const ProgramRun run = runCards(folder, {"P.PAK", "--paper", GetParam().paper});

    ASSERT_EQ(run.status, 0) << run.err;
    // A run that succeeds is silent on both streams.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const std::vector<PdfPage> pages = pdfPages(folder / "P.pdf");
    ASSERT_EQ(pages.size(), GetParam().pages);
    // The parameter is a plain char pointer; making the other side a std::string compares the text
    // and not the addresses.
    const bool a4 = GetParam().paper == std::string("a4");
    for (const PdfPage& page : pages) {
        EXPECT_TRUE(isPage(page, a4 ? kA4Width : kLetterWidth, a4 ? kA4Height : kLetterHeight))
            << page.width << " x " << page.height;
    }
}

INSTANTIATE_TEST_SUITE_P(CardsAndPapers, CardsPages,
                         ::testing::Values(Sheets{1, "a4", 2}, Sheets{10, "a4", 2}, Sheets{11, "a4", 4},
                                           Sheets{120, "a4", 24}, Sheets{1, "letter", 2},
                                           Sheets{10, "letter", 2}, Sheets{11, "letter", 4},
                                           Sheets{120, "letter", 24}),
                         [](const auto& info) {
                             // Gives names such as 11Ona4 and 120Onletter.
                             return std::to_string(info.param.cards) + "On" + info.param.paper;
                         });

// The sample records: "Psalm N:1" and the lines "first line of card N", "second", "fifth" and
// "last line of card N".
std::string sampleVerse(int n) {
    // The lines are joined by single blanks because textInside joins words that way, whatever the
    // line breaks on the card.
    const std::string number = std::to_string(n);
    return "first line of card " + number + " second fifth last line of card " + number;
}

class CardsPlaces : public ::testing::TestWithParam<Paper> {};

TEST_P(CardsPlaces, EachReferenceIsOnItsFrontAndItsVerseBehindIt) {
    const ScratchFolder folder;
    // One card more than a sheet holds, so that the step to the second sheet is tested as well.
    writeFile(folder / "PSALMS.PAK", samplePack(11));
    const std::string paper = GetParam() == Paper::A4 ? "a4" : "letter";

    const ProgramRun run = runCards(folder, {"PSALMS.PAK", "--paper", paper});

    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<PdfWord> words = pdfWords(folder / "PSALMS.pdf");
    const CardSheetLayout layout(GetParam());
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE("card " + std::to_string(n));
        // Both count from 0: card 11 gives sheet 1 and place 0, so its front is looked for on page
        // 3 and its back on page 4.
        const int sheet = (n - 1) / CardSheetLayout::cardsPerSheet;
        const int place = (n - 1) % CardSheetLayout::cardsPerSheet;
        const std::string reference = "Psalm " + std::to_string(n) + ":1";
        // The front also bears the pack's name, which is the file's name without its extension.
        EXPECT_EQ(textInside(words, 2 * sheet + 1, layout.front(place)), reference + " PSALMS");
        EXPECT_EQ(textInside(words, 2 * sheet + 2, layout.back(place)), sampleVerse(n) + " " + reference);
    }
    // The second sheet holds card 11 alone.
    EXPECT_EQ(textInside(words, 3, layout.front(1)), "");
    EXPECT_EQ(textInside(words, 4, layout.back(1)), "");
}

INSTANTIATE_TEST_SUITE_P(Papers, CardsPlaces, ::testing::Values(Paper::A4, Paper::Letter),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Six lines of 70 characters of words, in capitals for every other card: the widest verses a
// pack can hold.
std::array<std::string, 6> fullLines(int n) {
    static const std::array<std::string, 8> kWords = {"wherefore", "seeing",    "we",    "also",
                                                      "are",       "compassed", "about", "witnesses"};
    std::array<std::string, 6> lines;
    // Starting at a word that depends on the card makes neighbouring cards differ, so a verse on
    // the wrong card would not pass.
    std::size_t next = static_cast<std::size_t>(n);
    for (std::string& line : lines) {
        for (;;) {
            std::string word = kWords[next % kWords.size()];
            if (n % 2 == 0) std::ranges::transform(word, word.begin(), ::toupper);
            // The joining blank counts only when the line already has a word. A word that does not
            // fit is not used up: next stays put, and the following line begins with it.
            if (line.size() + (line.empty() ? 0 : 1) + word.size() > 70) break;
            line += (line.empty() ? "" : " ") + word;
            ++next;
        }
        // Dots fill what the words leave, stuck to the last word, so that every line is 70
        // characters long without trailing blanks. For card 1 the first line is "seeing we also"
        // and so on up to a second "also" at 69 characters; "are" would make 73, so one dot
        // follows and the line ends in "also.".
        line.resize(70, line.size() < 70 ? '.' : ' ');
    }
    return lines;
}

TEST(CardsCommand, TheLongestVersesOfAFullPackStayWholeInsideTheirCards) {
    const ScratchFolder folder;
    std::string pack;
    // 120 cards are the most a pack may hold, so this is the largest pack with the fullest lines.
    for (int n = 1; n <= 120; ++n) pack += cardRecord("Hebrews 12:" + std::to_string(n), fullLines(n));
    writeFile(folder / "FULL.PAK", pack);

    const ProgramRun run = runCards(folder, {"FULL.PAK", "--paper", "letter"});

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "every verse fits";
    const std::vector<PdfWord> words = pdfWords(folder / "FULL.pdf");
    const CardSheetLayout layout(Paper::Letter);
    for (int n = 1; n <= 120; ++n) {
        std::string verse;
        // The card may break the verse elsewhere than the pack does; joining both by blanks leaves
        // only the words and their order to compare.
        for (const std::string& line : fullLines(n)) verse += (verse.empty() ? "" : " ") + line;
        // The back of card n's sheet: card 10 gives 2 * 0 + 2 = 2 and card 11 gives 2 * 1 + 2 = 4.
        const int back = 2 * ((n - 1) / 10) + 2;
        EXPECT_EQ(textInside(words, back, layout.back((n - 1) % 10)),
                  verse + " Hebrews 12:" + std::to_string(n))
            << "card " << n;
    }
    // The comparison above sees only words that lie inside the backs. This loop covers the fronts
    // too, and finds words that cross an edge. Odd pages hold fronts and even pages backs, so each
    // word is tried against the boxes of its own side.
    for (const PdfWord& word : words) {
        bool inACard = false;
        for (int place = 0; place < CardSheetLayout::cardsPerSheet; ++place)
            inACard =
                inACard || wordInside(word, word.page % 2 == 1 ? layout.front(place) : layout.back(place));
        EXPECT_TRUE(inACard) << word.text << " on page " << word.page;
    }
}

TEST(CardsCommand, CodePage437IsShownAsItsLettersInTheText) {
    const ScratchFolder folder;
    // In code page 437 byte 90 is a capital E with an acute accent, 82 the small one, A4 an n with
    // a tilde and 91 the ae ligature, all in hexadecimal. The character after each escape is not a
    // hexadecimal digit, which is what ends the escape.
    writeFile(folder / "ACCENTS.PAK", cardRecord("\x90xode 3:14", {"caf\x82 se\xA4or \x91ther"}));

    ASSERT_EQ(runCards(folder, {"ACCENTS.PAK", "-o", "a.pdf"}).status, 0);

    // No paper is asked for and settingsOnly blanks whatever else could choose one, which leaves
    // A4.
    const CardSheetLayout layout(Paper::A4);
    const std::vector<PdfWord> words = pdfWords(folder / "a.pdf");
    // The same letters again, now as UTF-8, the encoding in which the words come back.
    EXPECT_EQ(textInside(words, 1, layout.front(0)), "\xC3\x89xode 3:14 ACCENTS");
    EXPECT_EQ(textInside(words, 2, layout.back(0)),
              "caf\xC3\xA9 se\xC3\xB1or \xC3\xA6ther \xC3\x89xode 3:14");
}

TEST(CardsCommand, APackThatCannotBeReadIsAnErrorAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> packs;
        // Only the start of the error output is compared. For a missing pack or a folder it stops
        // after the name, so the system's wording of the reason is left open.
        std::string message;
    };
    const Case cases[] = {
        {"missing", {"NONE.PAK"}, "corvalin: NONE.PAK: "},
        {"a folder", {"FOLDER.PAK"}, "corvalin: FOLDER.PAK: "},
        {"one of two missing", {"GOOD.PAK", "NONE.PAK"}, "corvalin: NONE.PAK: "},
        {"past the most a pack holds", {"HUGE.PAK"}, "corvalin: HUGE.PAK: holds more than 120 cards\n"},
        {"empty", {"EMPTY.PAK"}, "corvalin: EMPTY.PAK: holds no cards\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh folder with the same files. GOOD.PAK can be read, so the
        // case that names it first shows that one bad pack stops the whole run.
        const ScratchFolder folder;
        writeFile(folder / "GOOD.PAK", samplePack(3));
        writeFile(folder / "HUGE.PAK", samplePack(121));
        writeFile(folder / "EMPTY.PAK", "");
        fs::create_directory(folder / "FOLDER.PAK");
        // Taken after the setup, so that any file the run leaves behind, even a partial one, makes
        // the lists differ.
        const std::vector<std::string> before = folder.names();

        const ProgramRun run = runCards(folder, c.packs);

        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.starts_with(c.message)) << run.err;
        EXPECT_EQ(folder.names(), before);
    }
}

TEST(CardsCommand, WritesTheFileNamedElseOneAfterTheFirstPackElseStandardOutput) {
    const ScratchFolder folder;
    writeFile(folder / "JOHN.PAK", samplePack(2));
    writeFile(folder / "ROMANS.PAK", samplePack(3));
    fs::create_directory(folder / "out");
    // This has the name the first run will choose, and it is no PDF, so pdfinfo can read the
    // result only if the run has written over it.
    writeFile(folder / "JOHN.pdf", "an older file");

    // Both packs go into one PDF named after the first; 2 + 3 = 5 cards fit on one sheet, hence
    // two pages.
    ASSERT_EQ(runCards(folder, {"JOHN.PAK", "ROMANS.PAK"}).status, 0);
    EXPECT_EQ(pdfPages(folder / "JOHN.pdf").size(), 2u) << "five cards, replaced whole";

    ASSERT_EQ(runCards(folder, {"ROMANS.PAK", "-o", "out/cards.pdf"}).status, 0);
    EXPECT_EQ(pdfPages(folder / "out/cards.pdf").size(), 2u);

    const ProgramRun piped = runCards(folder, {"ROMANS.PAK", "-o", "-"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    // Saved to a file because pdfPages takes a path.
    writeFile(folder / "out/piped.pdf", piped.out);
    EXPECT_EQ(pdfPages(folder / "out/piped.pdf").size(), 2u);

    // There is no ROMANS.pdf, so neither the second pack of a run nor a run with -o leaves a file
    // under the default name. The list shows the folder out but not the files in it.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"JOHN.PAK", "JOHN.pdf", "ROMANS.PAK", "out"}));
}

TEST(CardsCommand, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    const ScratchFolder folder;
    writeFile(folder / "JOHN.PAK", samplePack(2));

    // The folder none does not exist, and the command is expected to fail and not to create it.
    const ProgramRun run = runCards(folder, {"JOHN.PAK", "-o", "none/cards.pdf"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "corvalin: none/cards.pdf: No such file or directory\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"JOHN.PAK"});
}

TEST(CardsCommand, WithoutAPaperAskedForPapersizeElseTheLocaleChooses) {
    struct Case {
        std::vector<std::string> settings;
        bool letter;
    };
    // The third case sets LC_PAPER against LANG, and LC_PAPER wins; the fourth sets PAPERSIZE
    // against LANG, and PAPERSIZE wins. With nothing set the page is not letter.
    const Case cases[] = {
        {{"LANG=en_US.UTF-8"}, true},
        {{"LANG=en_GB.UTF-8"}, false},
        {{"LANG=de_DE.UTF-8", "LC_PAPER=fr_CA.UTF-8"}, true},
        {{"LANG=en_US.UTF-8", "PAPERSIZE=a4"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        const ScratchFolder folder;
        writeFile(folder / "P.PAK", samplePack(1));
        ASSERT_EQ(runCards(folder, {"P.PAK"}, c.settings).status, 0);
        const std::vector<PdfPage> pages = pdfPages(folder / "P.pdf");
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(isPage(pages[0], kLetterWidth, kLetterHeight), c.letter)
            << testing::PrintToString(c.settings);
    }
}

TEST(CardsCommand, AnUnknownPaperIsWrongUsage) {
    const ScratchFolder folder;
    writeFile(folder / "P.PAK", samplePack(1));
    const ProgramRun run = runCards(folder, {"P.PAK", "--paper", "a5"});
    // Wrong usage ends with status 2, while a pack or an output that fails ends with 1.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.starts_with("corvalin cards: unknown paper 'a5' (a4 or letter)\n")) << run.err;
    // Naming no pack at all is wrong usage too.
    EXPECT_EQ(runCards(folder, {}).status, 2);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"P.PAK"});
}

TEST(CardsCommand, PrintToAFilePrinterAppendsThePdf) {
    const ScratchFolder folder;
    // Twelve cards take two sheets, so four pages are expected below.
    writeFile(folder / "P.PAK", samplePack(12));
    writeFile(folder / "printer", "an earlier printout\n");

    // The printer here is a plain file, named relative to the folder the program runs in.
    const ProgramRun run = runCards(folder, {"P.PAK", "--print"}, {"CORVALIN_PRINTER=printer"});

    ASSERT_EQ(run.status, 0) << run.err;
    const std::string printed = readFile(folder / "printer");
    // The earlier text must still be there and the PDF must start right after it. The message
    // shows 40 characters at most, to keep the PDF's binary data out of the test output.
    ASSERT_TRUE(printed.starts_with("an earlier printout\n%PDF-")) << printed.substr(0, 40);
    // Drops the earlier printout, so that pdfinfo is given the PDF alone.
    writeFile(folder / "printed.pdf", printed.substr(printed.find("%PDF-")));
    EXPECT_EQ(pdfPages(folder / "printed.pdf").size(), 4u);
    EXPECT_FALSE(fs::exists(folder / "P.pdf")) << "printed, not written";
}

// Through a scheduler of the test's own, as the printout prints.
class CardsPrinting : public ::testing::Test {
protected:
    // The scheduler has a folder of its own for its configuration and for HOME; the packs and PDFs
    // go into the other one.
    PrivateCups cups;
    ScratchFolder folder;

    ProgramRun runCardsWithCups(std::vector<std::string> arguments, std::vector<std::string> settings = {}) {
        // runCards keeps these ahead of the values settingsOnly adds under the same names, so the
        // private scheduler is reached and not the socket that is missing.
        settings.push_back("CUPS_SERVER=" + cups.serverSocket());
        settings.push_back("CUPS_SERVERROOT=" + (cups.folder() / "conf").string());
        settings.push_back("HOME=" + cups.folder().string());
        return runCards(folder, std::move(arguments), settings);
    }
};

TEST_F(CardsPrinting, PrintSendsThePdfToTheDefaultPrinterOnBothSidesAlongTheLongEdge) {
    const fs::path queue = cups.addQueue("cards");
    cups.setDefault("cards");
    writeFile(folder / "JOHN.PAK", samplePack(3));

    const ProgramRun run = runCardsWithCups({"JOHN.PAK", "--print", "--paper", "letter"});

    ASSERT_EQ(run.status, 0) << run.err;
    // The scheduler works on its own after the command has ended, so the job's file has to be
    // waited for.
    writeFile(folder / "printed.pdf", cups.waitForJobFile(queue));
    const std::vector<PdfPage> pages = pdfPages(folder / "printed.pdf");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(isPage(pages[0], kLetterWidth, kLetterHeight));
    const std::vector<PrivateCups::Job> jobs = cups.jobs("cards");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "JOHN");
    // Each back is laid out mirrored from left to right, so it lands behind its front only if the
    // sheet is turned along its long edge.
    EXPECT_EQ(cups.jobAttribute(jobs[0].id, "sides"), "two-sided-long-edge");
    EXPECT_EQ(cups.jobAttribute(jobs[0].id, "document-format-supplied"), "application/pdf");
    EXPECT_FALSE(fs::exists(folder / "JOHN.pdf")) << "printed, not written";
}

TEST_F(CardsPrinting, APrinterThatIsNotReadyIsAnErrorAndNothingPrints) {
    // The queue exists but is not made the default, so the test also shows that the command does
    // not pick a queue by itself.
    cups.addQueue("cards");
    writeFile(folder / "JOHN.PAK", samplePack(3));

    const ProgramRun run = runCardsWithCups({"JOHN.PAK", "--print"});

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "corvalin: cannot print: no default printer is set: set PRINTER or CORVALIN_PRINTER\n");
    EXPECT_TRUE(cups.jobs("cards").empty());
}

TEST_F(CardsPrinting, ThePaperOfThePrinterInLpoptionsComesBeforeTheLocale) {
    cups.addQueue("cards");
    fs::create_directories(cups.folder() / ".cups");
    // CUPS reads this as the user's default queue with its options, since runCardsWithCups makes
    // this folder HOME.
    writeFile(cups.folder() / ".cups" / "lpoptions", "Default cards media=Letter\n");
    writeFile(folder / "P.PAK", samplePack(1));

    // The German locale alone would give A4, so a letter page can only come from lpoptions.
    ASSERT_EQ(runCardsWithCups({"P.PAK"}, {"LANG=de_DE.UTF-8"}).status, 0);
    EXPECT_TRUE(isPage(pdfPages(folder / "P.pdf").at(0), kLetterWidth, kLetterHeight));

    // Printouts that go to a file have no printer's paper.
    ASSERT_EQ(runCardsWithCups({"P.PAK"}, {"LANG=de_DE.UTF-8", "CORVALIN_PRINTER=printer"}).status, 0);
    // The second run has replaced P.pdf. lpoptions is still in place but no longer counts, so the
    // locale decides.
    EXPECT_TRUE(isPage(pdfPages(folder / "P.pdf").at(0), kA4Width, kA4Height));
}

}  // namespace
}  // namespace corvalin
