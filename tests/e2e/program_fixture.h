#pragma once

// The built program started in a pseudo-terminal in a fresh working folder,
// with assertions that wait for what a person would see and, on failure,
// carry the screen in the message and keep it in the build folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pty_session.h"

namespace corvalin {

// Every screen is checked on a 256-colour and on an 8-colour terminal.
inline auto allTerms() { return testing::Values(std::string("xterm-256color"), std::string("xterm")); }

inline constexpr std::string_view kTitlePrompt = " Press any key to continue, or F1 to exit ";
inline constexpr std::string_view kMenuPrompt = " Press selection to continue, or F1 to exit ";
// The drill's question, its grading prompt, and its end.
inline constexpr std::string_view kSayPrompt = " SAY VERSE AND REFERENCE OUTLOUD, THEN ";
inline constexpr std::string_view kGradePrompt = " Select 1, 2, or 3 ";
inline constexpr std::string_view kQuizzed = "  You have been quizzed with all verses/refs  ";

// One key as the person presses it: text typed (control bytes included) or a named key.
struct Keystroke {
    std::string name;  // usable in a test name
    std::variant<std::string, Key> input;
};
std::ostream& operator<<(std::ostream& out, const Keystroke& keystroke);

class ProgramTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Start {
        std::string term = "xterm-256color";
        int columns = 80;
        int rows = 24;
        std::string locale = "C.UTF-8";
        std::vector<std::string> arguments = {};
        // Settings for the program on top of the harness's small environment.
        std::vector<std::pair<std::string, std::string>> environment = {};
        bool asOrdinaryUser = false;  // see PtyOptions
    };
    PtySession& start(const Start& how);
    // The options start() gives the program, for a second program in the same folder.
    PtyOptions optionsFor(const Start& how) const;
    PtySession& start(std::string term) { return start(Start{.term = std::move(term)}); }
    PtySession& session() { return *session_; }
    void press(const Keystroke& keystroke);

    // Waits until `text` stands at row, column.
    testing::AssertionResult shows(int row, int column, std::string_view text);
    testing::AssertionResult showsMainMenu();
    // The title screen, then any key, then the main menu with its prompt.
    testing::AssertionResult reachMainMenu();
    // The program has ended and given the terminal back as it found it.
    testing::AssertionResult terminalRestored();
    std::string screenForMessage() const;

    std::filesystem::path workingDirectory_;
    std::unique_ptr<PtySession> session_;
};

// Bright yellow on black as ncurses sends it: colour 11 where the terminal has
// 16 colours or more, colour 3 with bold where it has 8; either on colour 0.
testing::AssertionResult isBrightYellowOnBlack(const CellStyle& style, std::string_view term);

std::string testNameOf(std::string_view text);  // letters and digits kept, the rest "_"

}  // namespace corvalin
