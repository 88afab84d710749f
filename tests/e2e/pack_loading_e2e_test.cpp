#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_fixture.h"

namespace corvalin {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamePrompt = "Memory Pack Name? ";
constexpr std::string_view kDamagedPackMessage =
    " Your Selected Biblepak has Been Damaged - Recopy from Master Disk ";

// Whole 441-byte records: a 15-byte reference and six line fields of a separator and 70 bytes.
std::string packOfCards(int cards) {
    std::string bytes;
    for (int n = 1; n <= cards; ++n) {
        std::string reference = "REF " + std::to_string(n);
        reference.resize(15, ' ');
        bytes += reference;
        for (int line = 1; line <= 6; ++line) {
            std::string text = "card " + std::to_string(n) + " line " + std::to_string(line);
            text.resize(70, ' ');
            bytes += "\\" + text;
        }
    }
    return bytes;
}

// What the bytes sent to the terminal print, without their escape sequences (whose numbers
// would pass for printed digits).
std::string printedText(std::string_view bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] != '\x1b') {
            text += bytes[at];
            continue;
        }
        if (++at >= bytes.size()) break;
        if (bytes[at] == '[') {  // a control sequence ends with a byte from @ to ~
            while (++at < bytes.size() && (bytes[at] < '@' || bytes[at] > '~')) {
            }
        } else if (bytes[at] == '(' || bytes[at] == ')') {
            ++at;  // a character set's name
        }
    }
    return text;
}

class PackLoading : public ProgramTest {
protected:
    void writePack(const std::string& name, int cards) const {
        std::ofstream(workingDirectory_ / name, std::ios::binary) << packOfCards(cards);
    }
    // From the title screen to the pack prompt of main-menu choice 1.
    testing::AssertionResult reachPackPrompt() {
        start("xterm-256color");
        if (auto menu = reachMainMenu(); !menu) return menu;
        session().type("1");
        return shows(22, 25, kNamePrompt);
    }
    void typeName(const std::string& name) {
        ASSERT_TRUE(reachPackPrompt());
        session().type(name);
        ASSERT_TRUE(shows(22, 25, std::string(kNamePrompt) + name));
        session().press(Key::Enter);
    }
    // The prompt again with nothing typed after it: the pack choice started over.
    testing::AssertionResult showsEmptyPrompt() {
        return shows(22, 25, std::string(kNamePrompt) + std::string(30, ' '));
    }
};

TEST_F(PackLoading, WithoutPacksThePathLineHelpAndPromptShow) {
    ASSERT_TRUE(reachPackPrompt());
    EXPECT_TRUE(shows(1, 1, fs::canonical(workingDirectory_).string()));
    EXPECT_TRUE(shows(19, 9, "  Memory Pack files must be in the same Drive and/or Directory  "));
    EXPECT_TRUE(shows(21, 9, "  above by typing the complete file name (i.e., WORD.PAK)       "));
    EXPECT_TRUE(shows(18, 8, "╔"));
    EXPECT_TRUE(shows(23, 73, "╝"));
    EXPECT_TRUE(shows(2, 1, std::string(80, ' ')));
}

TEST_F(PackLoading, ChosenPackIsLoadedWithItsProgressThenTheDirectionMenu) {
    writePack("ACTS.PAK", 2);
    writePack("ROMANS.PAK", 3);
    ASSERT_TRUE(reachPackPrompt());
    EXPECT_TRUE(shows(2, 1, "ACTS    .PAK      ROMANS  .PAK      "));
    EXPECT_TRUE(session().row(3).starts_with(" ") &&
                session().row(3).find(" Bytes free") != std::string::npos)
        << screenForMessage();

    session().type("ROMANS.PAK");
    ASSERT_TRUE(shows(22, 25, std::string(kNamePrompt) + "ROMANS.PAK"));
    session().mark();
    session().press(Key::Enter);

    ASSERT_TRUE(shows(10, 29, " 1 - REFERENCE to VERSE"));
    EXPECT_TRUE(shows(12, 29, " 2 - VERSE to REFERENCE"));
    // The notice and the card numbers went out to the terminal, in that order, before the menu.
    const std::string sent = printedText(session().sinceMark());
    std::size_t at = sent.find("Loading Corvalindeth Pack");
    ASSERT_NE(at, std::string::npos) << escapeBytes(session().sinceMark());
    for (char digit : {'1', '2', '3'}) {
        at = sent.find(digit, at);
        ASSERT_NE(at, std::string::npos) << "card " << digit << " not shown: " << escapeBytes(sent);
    }
    EXPECT_LT(at, sent.find("REFERENCE to VERSE")) << escapeBytes(sent);
}

TEST_F(PackLoading, MissingNameBringsTheListingBackAndLeavesNoFile) {
    writePack("ROMANS.PAK", 1);
    typeName("ROMANS");
    EXPECT_TRUE(showsEmptyPrompt());
    EXPECT_TRUE(shows(2, 1, "ROMANS  .PAK      "));
    EXPECT_FALSE(fs::exists(workingDirectory_ / "ROMANS"));
    EXPECT_TRUE(fs::exists(workingDirectory_ / "ROMANS.PAK"));
}

// An empty file may be another program's pack about to get its first card, or no pack at all:
// the drill's prompt leaves it where it is, in the folder or outside it.
TEST_F(PackLoading, EmptyFilesBesideAndOutsideTheFolderAreLeftAlone) {
    const fs::path outside = workingDirectory_.string() + "-outside";
    fs::create_directory(outside);
    std::ofstream(outside / "marker").close();
    std::ofstream(workingDirectory_ / "NEW.PAK").close();
    const std::string outsideName = "../" + outside.filename().string() + "/marker";

    typeName("NEW.PAK");
    ASSERT_TRUE(shows(24, 9, "NEW.PAK holds no cards."));
    session().type(outsideName + "\r");
    ASSERT_TRUE(shows(24, 9, outsideName + " holds no cards."));
    EXPECT_TRUE(showsEmptyPrompt());
    EXPECT_TRUE(fs::exists(outside / "marker"));
    EXPECT_TRUE(fs::exists(workingDirectory_ / "NEW.PAK"));
    fs::remove_all(outside);
}

TEST_F(PackLoading, EmptyNameReturnsToTheMainMenu) {
    writePack("ROMANS.PAK", 1);
    ASSERT_TRUE(reachPackPrompt());
    session().press(Key::Enter);
    EXPECT_TRUE(showsMainMenu());
}

TEST_F(PackLoading, PackOf121RecordsIsCalledDamagedThenTheListingComesBack) {
    writePack("BIG.PAK", 121);
    typeName("BIG.PAK");
    EXPECT_TRUE(shows(12, 10, kDamagedPackMessage));
    EXPECT_TRUE(shows(14, 39, " 120 "));
    EXPECT_TRUE(showsEmptyPrompt());
    EXPECT_TRUE(shows(2, 1, "BIG     .PAK      "));
    EXPECT_EQ(session().text(12, 10, 20), std::string(20, ' ')) << screenForMessage();
}

TEST_F(PackLoading, FifoNamedLikeAPackIsRefusedWithoutHangingAndAskedForAgain) {
    ASSERT_EQ(::mkfifo((workingDirectory_ / "PIPE.PAK").c_str(), 0644), 0);
    typeName("PIPE.PAK");
    EXPECT_TRUE(shows(24, 9, "Cannot open PIPE.PAK: it is a FIFO, not a pack file."));
    EXPECT_TRUE(showsEmptyPrompt());
    EXPECT_TRUE(fs::is_fifo(workingDirectory_ / "PIPE.PAK"));
}

}  // namespace
}  // namespace corvalin
