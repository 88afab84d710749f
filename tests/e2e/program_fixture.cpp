#include "program_fixture.h"

#include <termios.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>

namespace corvalin {

std::ostream& operator<<(std::ostream& out, const Keystroke& keystroke) { return out << keystroke.name; }

std::string testNameOf(std::string_view text) {
    std::string name;
    for (unsigned char c : text) {
        name += std::isalnum(c) ? static_cast<char>(c) : '_';
    }
    return name;
}

void ProgramTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvalin-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    workingDirectory_ = pattern;
}

void ProgramTest::TearDown() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const auto file = std::filesystem::path(CORVALIN_E2E_DUMP_DIR) /
                      (testNameOf(std::string(info->test_suite_name()) + "." + info->name()) + ".screen.txt");
    std::error_code ignored;
    if (HasFailure() && session_) {
        session_->dump(file);
        std::cout << "screen kept in " << file.string() << "\n";
    } else {
        std::filesystem::remove(file, ignored);  // a screen kept from an earlier failure would mislead
    }
    session_.reset();
    std::filesystem::remove_all(workingDirectory_, ignored);
}

PtySession& ProgramTest::start(const Start& how) {
    session_ = std::make_unique<PtySession>(optionsFor(how));
    return *session_;
}

PtyOptions ProgramTest::optionsFor(const Start& how) const {
    PtyOptions options;
    options.command = {CORVALIN_BINARY};
    options.command.insert(options.command.end(), how.arguments.begin(), how.arguments.end());
    options.term = how.term;
    options.columns = how.columns;
    options.rows = how.rows;
    options.locale = how.locale;
    options.workingDirectory = workingDirectory_;
    // The program works in the test's folder, whatever the user's own pack folder holds, and
    // keeps no progress unless the test asks for it.
    options.extraEnvironment = {{"CORVALIN_PACKS", workingDirectory_.string()}, {"CORVALIN_PROGRESS", "off"}};
    options.extraEnvironment.insert(options.extraEnvironment.end(), how.environment.begin(),
                                    how.environment.end());
    options.asOrdinaryUser = how.asOrdinaryUser;
    return options;
}

void ProgramTest::press(const Keystroke& keystroke) {
    if (const auto* text = std::get_if<std::string>(&keystroke.input)) {
        session_->type(*text);
    } else {
        session_->press(std::get<Key>(keystroke.input));
    }
}

std::string ProgramTest::screenForMessage() const { return "\nscreen:\n" + session_->numberedScreen(); }

testing::AssertionResult ProgramTest::shows(int row, int column, std::string_view text) {
    if (session_->waitForText(row, column, text)) {
        return testing::AssertionSuccess();
    }
    const auto length = static_cast<int>(
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xc0) != 0x80; }));
    return testing::AssertionFailure()
           << "row " << row << " column " << column << ": wanted \"" << text << "\", found \""
           << session_->text(row, column, length) << "\"" << screenForMessage();
}

testing::AssertionResult ProgramTest::showsMainMenu() {
    struct Piece {
        int row;
        int column;
        std::string_view text;
    };
    static constexpr Piece pieces[] = {
        {23, 19, kMenuPrompt},
        {6, 28, "    M A I N   M E N U    "},
        {5, 27, "╔"},
        {7, 53, "╝"},
        {10, 27, " 1  BEGIN CORVALINDETH DRILL "},
        {12, 27, " 2  REVIEW MISSED VERSES/REFS "},
        {14, 27, " 3  PRINTOUT SELECTED MEMORY PAKs "},
        {16, 27, " 4  EDIT or CREATE MEMORY PAKs "},
        {18, 27, " 5  INSTRUCTIONS "},
        {20, 27, " 6  EXIT PROGRAM "},
        {3, 1, "╔"},
        {3, 79, "╗"},
        {23, 18, "═"},
        {23, 63, "═"},
    };
    for (const Piece& piece : pieces) {
        if (auto shown = shows(piece.row, piece.column, piece.text); !shown) {
            return shown;
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ProgramTest::reachMainMenu() {
    if (auto title = shows(23, 20, kTitlePrompt); !title) {
        return title;
    }
    session_->type("a");
    return showsMainMenu();
}

testing::AssertionResult ProgramTest::terminalRestored() {
    // The keypad sends its ordinary codes again: the last of the program's keypad-transmit
    // switches (xterm's smkx and rmkx begin with these) turned it off.
    const std::string& sent = session_->received();
    const std::size_t on = sent.rfind("\x1b[?1h");
    const std::size_t off = sent.rfind("\x1b[?1l");
    if (on != std::string::npos && (off == std::string::npos || off < on)) {
        return testing::AssertionFailure() << "keypad-transmit mode is still on" << screenForMessage();
    }
    const termios settings = session_->slaveTermios();
    if (session_->altScreenActive() || !session_->cursorVisible() || !(settings.c_lflag & ECHO) ||
        !(settings.c_lflag & ICANON)) {
        return testing::AssertionFailure()
               << "alt screen " << (session_->altScreenActive() ? "on" : "off") << ", cursor "
               << (session_->cursorVisible() ? "shown" : "hidden") << ", ECHO "
               << ((settings.c_lflag & ECHO) ? "on" : "off") << ", ICANON "
               << ((settings.c_lflag & ICANON) ? "on" : "off") << screenForMessage();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult isBrightYellowOnBlack(const CellStyle& style, std::string_view term) {
    const bool sixteenColours = term != "xterm";
    const bool yellow = (sixteenColours && style.foreground.isIndexed(11) && !style.bold) ||
                        (style.foreground.isIndexed(3) && style.bold);
    if (yellow && style.background.isIndexed(0) && !style.reverse) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "wanted bright yellow on black for " << term << ", found " << style.describe();
}

}  // namespace corvalin
