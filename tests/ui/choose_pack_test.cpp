#include "ui/choose_pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "console/code_page_437.h"
#include "shell/run_program.h"
#include "support/pack_folder.h"
#include "support/scripted_terminal.h"
#include "ui/pack_listing.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;
using testing::cardRecord;
using testing::PackFolderTest;
using testing::packOfCards;
using testing::RecordingTerminal;
using testing::textAt;

constexpr const char* kDamagedPackMessage =
    " Your Selected Biblepak has Been Damaged - Recopy from Master Disk ";
constexpr const char* kLoadingNotice = "                    Loading Corvalindeth Pack                    ";
const std::string kBlankLineField = "\\" + std::string(70, ' ');

bool showsLoadingNotice(const Screen& screen) {
    return textAt(screen, 13, 8, 65) == kLoadingNotice && screen.cell(12, 7).character == 0xC9 &&
           screen.cell(14, 73).character == 0xBC;
}

bool showsDamagedPackMessage(const Screen& screen) {
    return textAt(screen, 12, 10, 67) == kDamagedPackMessage;
}

bool showsPackPrompt(const Screen& screen) {
    return textAt(screen, 19, 9, 64) == "  Memory Pack files must be in the same Drive and/or Directory  " &&
           textAt(screen, 20, 9, 64) == "  as the CORVALIN program.  Select from the PAK files listed    " &&
           textAt(screen, 21, 9, 64) == "  above by typing the complete file name (i.e., WORD.PAK)       " &&
           screen.cell(18, 8).character == 0xC9 && screen.cell(23, 73).character == 0xBC &&
           textAt(screen, 22, 25, 18) == "Memory Pack Name? ";
}

bool showsMainMenu(const Screen& screen) {
    return textAt(screen, 6, 28, 25) == "    M A I N   M E N U    " &&
           textAt(screen, 23, 19, 44) == " Press selection to continue, or F1 to exit ";
}

// The program on a recording terminal, run until its script of keys runs out.
struct ScriptedProgram {
    RecordingTerminal terminal;
    TextConsole console{terminal};
    Program program{console, "."};

    ScriptedProgram() {
        program.secondsOfDay = [] { return 7u; };
    }

    // The whole program from the title screen: any key, then main-menu choice 1, then `keys`.
    void runChoiceOneWith(const std::string& keys) {
        terminal.type(" 1").type(keys);
        program.packFolder = fs::current_path();
        try {
            runProgram(program);
            ADD_FAILURE() << "the program ended";
        } catch (const testing::ScriptExhausted&) {
        }
    }
    // choosePack alone; nothing when it was still waiting for a key at the end of the script.
    std::optional<PackChoice> choose() {
        try {
            program.packFolder = fs::current_path();
            return choosePack(console, program.packFolder, program.pack);
        } catch (const testing::ScriptExhausted&) {
            return std::nullopt;
        }
    }

    const Screen& screen() const { return console.screen(); }
    // The progress number of each screen shown while the loading notice stood, repeats dropped.
    std::vector<std::string> progressShown() const {
        std::vector<std::string> numbers;
        for (const Screen& shown : terminal.everyScreen) {
            if (!showsLoadingNotice(shown)) continue;
            std::string number = textAt(shown, 14, 39, 6);
            number.erase(number.find_last_not_of('\xCD') + 1);  // the frame's edge after it
            if (numbers.empty() || numbers.back() != number) numbers.push_back(number);
        }
        return numbers;
    }
    bool showedDamagedPackMessage() const {
        return std::any_of(terminal.everyScreen.begin(), terminal.everyScreen.end(), showsDamagedPackMessage);
    }
};

std::vector<std::string> progressNumbers(int from, int to) {
    std::vector<std::string> numbers;
    for (int n = from; n <= to; ++n) numbers.push_back(" " + std::to_string(n) + " ");
    return numbers;
}

class ChoosePackTest : public PackFolderTest {
protected:
    ScriptedProgram run;

    std::string pathLine() const {
        std::string line = displayName(fs::current_path().string());
        line.resize(80, ' ');
        return line;
    }
    // The store holds cards 1 to `count` of packOfCards, separators included.
    void expectCardsStored(int count) const {
        const VerseStore& store = run.program.pack.cards;
        for (int n = 1; n <= count; ++n) {
            const ScriptureCard card = ScriptureCard::fromRecord(cardRecord(n));
            EXPECT_EQ(store.references[n], card.reference) << n;
            EXPECT_EQ(store.verseLines[n], card.lineFields) << n;
        }
    }
};

TEST_F(ChoosePackTest, WithoutPackFilesThePathLineHelpAndPromptShowWithoutAMessage) {
    writeFile("NOTES.TXT", "not a pack");
    run.runChoiceOneWith("");
    const Screen& screen = run.screen();
    EXPECT_EQ(textAt(screen, 1, 1, 80), pathLine());
    for (int row = 2; row <= 17; ++row) EXPECT_EQ(textAt(screen, row, 1, 80), std::string(80, ' ')) << row;
    EXPECT_TRUE(showsPackPrompt(screen));
    EXPECT_TRUE(screen.cursorVisible());
    EXPECT_EQ(screen.cursorRow(), 22);
    EXPECT_EQ(screen.cursorColumn(), 43);
    EXPECT_FALSE(run.showedDamagedPackMessage());
}

TEST_F(ChoosePackTest, ListingOfSeveralPacksStandsAboveThePrompt) {
    for (const char* name : {"ROMANS.PAK", "A_VERY_LONG_PACK_NAME.PAK", "john.pak", "ACTS.PAK"}) {
        writeFile(name, cardRecord(1));
    }
    fs::create_directory(folder_ / "FOLDER.PAK");
    run.runChoiceOneWith("");
    const Screen& screen = run.screen();
    EXPECT_EQ(textAt(screen, 1, 1, 80), pathLine());
    EXPECT_EQ(textAt(screen, 2, 1, 72),
              "ACTS    .PAK      A_VERY_LONG_PACK_NAME.PAK           FOLDER  .PAK<DIR> ");
    EXPECT_EQ(textAt(screen, 3, 1, 36), "ROMANS  .PAK      john    .pak      ");
    const std::string freeSpace(screen.rowText(4));
    EXPECT_TRUE(freeSpace.starts_with(" ") && freeSpace.find(" Bytes free") != std::string::npos)
        << freeSpace;
    EXPECT_TRUE(showsPackPrompt(screen));
}

TEST_F(ChoosePackTest, ThreeCardPackShowsEachCardNumberAndLeavesForTheDirectionMenu) {
    writeFile("THREE.PAK", packOfCards(3));
    run.runChoiceOneWith("THREE.PAK\r");
    EXPECT_EQ(run.progressShown(), progressNumbers(1, 3));
    EXPECT_EQ(run.program.pack.cards.cardCount, 3);
    expectCardsStored(3);
    EXPECT_TRUE(run.program.pack.cards.references[4].empty());
    EXPECT_EQ(run.program.pack.name, "THREE.PAK");
    EXPECT_TRUE(run.program.pack.file.isOpen());
    EXPECT_EQ(textAt(run.screen(), 10, 29, 23), " 1 - REFERENCE to VERSE");
    EXPECT_EQ(readFile("THREE.PAK"), packOfCards(3));
}

struct MissingNameCase {
    const char* title;
    std::string typed;
};
void PrintTo(const MissingNameCase& c, std::ostream* out) { *out << c.title; }

class MissingNameTest : public ChoosePackTest, public ::testing::WithParamInterface<MissingNameCase> {};

TEST_P(MissingNameTest, BringsTheListingBackWithoutAMessageAndLeavesNoFile) {
    writeFile("WORD.PAK", cardRecord(1));
    const auto before = names();
    run.terminal.type(GetParam().typed + "\r");
    EXPECT_FALSE(run.choose());
    EXPECT_EQ(names(), before);
    EXPECT_EQ(readFile("WORD.PAK"), cardRecord(1));
    EXPECT_TRUE(run.progressShown().empty());
    EXPECT_FALSE(run.showedDamagedPackMessage());
    // The second listing, waiting for a name again.
    ASSERT_EQ(run.terminal.screensAtKeys().size(), GetParam().typed.size() + 1);
    EXPECT_EQ(textAt(run.screen(), 2, 1, 18), "WORD    .PAK      ");
    EXPECT_TRUE(showsPackPrompt(run.screen()));
    EXPECT_EQ(textAt(run.screen(), 22, 43, 30), std::string(30, ' '));
    EXPECT_EQ(run.program.pack.cards.cardCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, MissingNameTest,
                         ::testing::Values(MissingNameCase{"WithoutItsExtension", "WORD"},
                                           MissingNameCase{"OfNoPackAtAll", "NOSUCH.PAK"}),
                         [](const auto& info) { return std::string(info.param.title); });

// Packs copied from DOS disks are upper case, and DOS users type lower case.
TEST_F(ChoosePackTest, ANameInAnotherCaseOpensTheOnePackOfThatName) {
    writeFile("WORD.PAK", cardRecord(1));
    run.terminal.type("word.pak\r");
    EXPECT_EQ(run.choose(), PackChoice::Loaded);
    EXPECT_EQ(run.program.pack.cards.cardCount, 1);
    EXPECT_EQ(run.program.pack.name, "word.pak") << "shown as typed";
    EXPECT_EQ(names(), std::set<std::string>{"WORD.PAK"});
}

// Two packs that differ only in case: neither is taken for the other, and the line says which.
TEST_F(ChoosePackTest, ANameInAnotherCaseOfTwoPacksOpensNeitherAndNamesThem) {
    writeFile("WORD.PAK", cardRecord(1));
    writeFile("Word.Pak", cardRecord(2));
    run.terminal.type("word.pak\r");
    EXPECT_FALSE(run.choose());
    EXPECT_TRUE(showsPackPrompt(run.screen()));
    EXPECT_EQ(textAt(run.screen(), 24, 9, 60),
              "Cannot open word.pak: it could be WORD.PAK or Word.Pak.     ");
    EXPECT_EQ(run.program.pack.cards.cardCount, 0);
    EXPECT_EQ(names(), (std::set<std::string>{"WORD.PAK", "Word.Pak"}));
}

TEST_F(ChoosePackTest, EmptyNameGoesBackToTheMainMenu) {
    writeFile("WORD.PAK", cardRecord(1));
    const auto before = names();
    run.runChoiceOneWith("\r");
    EXPECT_TRUE(showsMainMenu(run.screen()));
    EXPECT_EQ(names(), before);
    EXPECT_FALSE(run.program.pack.file.isOpen());
}

// Escape gives the name up, and goes where an empty name goes.
TEST_F(ChoosePackTest, EscapeGoesBackToTheMainMenu) {
    writeFile("WORD.PAK", cardRecord(1));
    run.terminal.type("WO").press(keys::escape);
    EXPECT_EQ(run.choose(), PackChoice::BackToMainMenu);
    EXPECT_FALSE(run.program.pack.file.isOpen());
}

// An empty file may be another program's new pack, about to get its first card: it stays.
TEST_F(ChoosePackTest, EmptyPackIsKeptAndTheListingComesBackSayingSo) {
    writeFile("EMPTY.PAK", "");
    run.terminal.type("EMPTY.PAK\r");
    EXPECT_FALSE(run.choose());
    EXPECT_EQ(names(), std::set<std::string>{"EMPTY.PAK"});
    EXPECT_EQ(readFile("EMPTY.PAK"), "");
    EXPECT_EQ(textAt(run.screen(), 1, 1, 80), pathLine());
    EXPECT_EQ(textAt(run.screen(), 2, 1, 18), "EMPTY   .PAK      ");
    EXPECT_TRUE(showsPackPrompt(run.screen()));
    EXPECT_EQ(textAt(run.screen(), 24, 9, 26), "EMPTY.PAK holds no cards. ");
    EXPECT_FALSE(run.showedDamagedPackMessage());
}

TEST_F(ChoosePackTest, PackOf121RecordsIsCalledDamagedAfterStoringOnly120Cards) {
    writeFile("BIG.PAK", packOfCards(121));
    run.terminal.type("BIG.PAK\r");
    EXPECT_FALSE(run.choose());
    EXPECT_EQ(run.progressShown(), progressNumbers(1, 120));
    expectCardsStored(120);
    // The interrupted load does not count its cards.
    EXPECT_EQ(run.program.pack.cards.cardCount, 0);
    EXPECT_FALSE(run.program.pack.file.isOpen());

    const auto& shown = run.terminal.everyScreen;
    const auto damaged = std::find_if(shown.begin(), shown.end(), showsDamagedPackMessage);
    ASSERT_NE(damaged, shown.end());
    EXPECT_EQ(damaged->cell(12, 10), (Cell{' ', 14, 0}));
    EXPECT_EQ(damaged->cell(12, 11), (Cell{'Y', 14, 0}));
    EXPECT_EQ(textAt(*damaged, 14, 39, 5), " 120 ");  // written over the notice as it stood
    // Then the listing and the prompt again, with the pack still there.
    EXPECT_FALSE(showsDamagedPackMessage(run.screen()));
    EXPECT_EQ(textAt(run.screen(), 2, 1, 18), "BIG     .PAK      ");
    EXPECT_TRUE(showsPackPrompt(run.screen()));
    EXPECT_EQ(readFile("BIG.PAK"), packOfCards(121));
}

// A name that cannot be opened for a reason the user can mend is asked for again, with the
// reason under the prompt; nothing is waited on, created or deleted.
struct UnopenableNameCase {
    const char* title;
    std::function<void(const fs::path&)> make;  // of the folder
    std::string typed;
    std::string notice;
};
void PrintTo(const UnopenableNameCase& c, std::ostream* out) { *out << c.title; }

class UnopenableNameTest : public ChoosePackTest, public ::testing::WithParamInterface<UnopenableNameCase> {};

TEST_P(UnopenableNameTest, IsAskedForAgainWithTheReasonAndLeftAsItWas) {
    GetParam().make(folder_);
    const auto before = names();
    run.runChoiceOneWith(GetParam().typed + "\r");
    EXPECT_TRUE(showsPackPrompt(run.screen()));
    EXPECT_EQ(textAt(run.screen(), 24, 9, static_cast<int>(GetParam().notice.size()) + 1),
              GetParam().notice + " ");
    EXPECT_EQ(names(), before);
    EXPECT_FALSE(run.program.pack.file.isOpen());
    EXPECT_FALSE(run.showedDamagedPackMessage());
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnopenableNameTest,
    ::testing::Values(
        UnopenableNameCase{"Folder", [](const fs::path& f) { fs::create_directory(f / "NAMED.PAK"); },
                           "NAMED.PAK", "Cannot open NAMED.PAK: it is a folder, not a pack file."},
        UnopenableNameCase{"Fifo",
                           [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "NAMED.PAK").c_str(), 0644), 0); },
                           "NAMED.PAK", "Cannot open NAMED.PAK: it is a FIFO, not a pack file."},
        UnopenableNameCase{"DanglingLink",
                           [](const fs::path& f) { fs::create_symlink("GONE.PAK", f / "LINK.PAK"); },
                           "LINK.PAK", "Cannot open LINK.PAK: it is a link to a file that is not there."},
        UnopenableNameCase{"MissingFolder", [](const fs::path&) {}, "NOWHERE/JOHN.PAK",
                           "Cannot open NOWHERE/JOHN.PAK: there is no folder NOWHERE."}),
    [](const auto& info) { return std::string(info.param.title); });

struct PartialRecordCase {
    const char* title;
    std::size_t extraBytes;  // of record 4, after three whole records
    int cards;
};
void PrintTo(const PartialRecordCase& c, std::ostream* out) { *out << c.title; }

class PartialRecordTest : public ChoosePackTest, public ::testing::WithParamInterface<PartialRecordCase> {};

TEST_P(PartialRecordTest, CountsToTheNearestRecordAndCompletesTheLastOne) {
    const std::size_t extra = GetParam().extraBytes;
    writeFile("PART.PAK", packOfCards(3) + cardRecord(4).substr(0, extra));
    run.terminal.type("PART.PAK\r");
    ASSERT_EQ(run.choose(), PackChoice::Loaded);
    const int cards = GetParam().cards;
    EXPECT_EQ(run.program.pack.cards.cardCount, cards);
    EXPECT_EQ(run.progressShown(), progressNumbers(1, cards));
    expectCardsStored(3);
    if (cards == 4) {
        // What the file holds of card 4 is kept; its fields past the end are blank lines.
        const ScriptureCard whole = ScriptureCard::fromRecord(cardRecord(4));
        EXPECT_EQ(run.program.pack.cards.references[4], whole.reference);
        for (std::size_t line = 1; line <= ScriptureCard::lineCount; ++line) {
            const bool present = lineFieldOffset(line) + ScriptureCard::lineFieldLength <= extra;
            EXPECT_EQ(run.program.pack.cards.verseLines[4][line - 1],
                      present ? whole.lineFields[line - 1] : kBlankLineField)
                << line;
        }
    } else {
        EXPECT_TRUE(run.program.pack.cards.references[4].empty());
    }
    EXPECT_EQ(fs::file_size(folder_ / "PART.PAK"), 3 * ScriptureCard::recordLength + extra);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PartialRecordTest,
                         ::testing::Values(PartialRecordCase{"HundredBytesOver", 100, 3},
                                           PartialRecordCase{"ThreeHundredBytesOver", 300, 4}),
                         [](const auto& info) { return std::string(info.param.title); });

std::size_t openDescriptors() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST_F(ChoosePackTest, ChoosingAgainWhileAPackIsOpenLoadsTheNewPackWithoutCallingItDamaged) {
    writeFile("ONE.PAK", packOfCards(1));
    writeFile("TWO.PAK", packOfCards(2));
    const std::size_t descriptorsBefore = openDescriptors();
    run.terminal.type("ONE.PAK\r").type("TWO.PAK\r");
    ASSERT_EQ(run.choose(), PackChoice::Loaded);
    EXPECT_EQ(run.program.pack.cards.cardCount, 1);
    ASSERT_EQ(run.choose(), PackChoice::Loaded);
    EXPECT_EQ(run.program.pack.cards.cardCount, 2);
    expectCardsStored(2);
    EXPECT_EQ(run.program.pack.name, "TWO.PAK");
    EXPECT_FALSE(run.showedDamagedPackMessage());
    // The first pack was closed: only the second stays open.
    EXPECT_EQ(openDescriptors(), descriptorsBefore + 1);
}

}  // namespace
}  // namespace corvalin
