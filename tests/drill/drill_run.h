#pragma once

// A whole scripted run of the program over a pack in a temporary working folder: the keys up to
// the chosen direction are scripted, the grading prompt can be answered card by card, and
// every screen shown is kept.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packs/scripture_card.h"
#include "shell/program.h"
#include "support/scripted_terminal.h"

namespace corvalin::testing {

struct TestCard {
    std::string reference;
    std::array<std::string, ScriptureCard::lineCount> lines;
};

// Cards "Psalm 119:n" whose every line names its card and line, so that each screen shows
// which card it is.
std::vector<TestCard> numberedCards(int count);

// John 3:16 as it stands in the King James Version.
TestCard john316();

// A fresh folder for the packs of one run, removed with it.
class PackFolder {
public:
    PackFolder();
    ~PackFolder();
    PackFolder(const PackFolder&) = delete;
    PackFolder& operator=(const PackFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }
    void writePack(const std::string& name, const std::vector<TestCard>& cards) const;

private:
    std::filesystem::path folder_;
};

// The scripted terminal, which also keeps every screen it was asked to show, and lets a test
// answer the grading prompt itself instead of the script.
class DrillTerminal : public ScriptedTerminal {
public:
    // Given the screen at the grading prompt; nothing leaves the wait to the script.
    std::function<std::optional<Key>(const Screen&)> answerGradingPrompt;

    void show(const Screen& screen) override;
    std::optional<Key> waitForKey(std::optional<std::chrono::milliseconds> timeout) override;

    const std::vector<Screen>& shownScreens() const { return shownScreens_; }
    // Whether the last choice taken at the main menu was 2, the retest.
    bool inRetest() const { return inRetest_; }

private:
    std::vector<Screen> shownScreens_;
    bool inRetest_ = false;
};

// One grade given at the grading prompt by a test's grader.
struct Grading {
    int card;  // 0 when the screen shows no card of the pack
    char grade;
    bool retest;
    Screen screen;
};

inline constexpr std::string_view kPackName = "VERSES.PAK";

struct DrillRun {
    explicit DrillRun(std::vector<TestCard> pack, unsigned secondsOfDay = 7);

    // The title screen's key, choice 1, the pack's name and Enter, then the direction key.
    DrillRun& startDrill(char direction);
    DrillRun& type(std::string_view keys);
    DrillRun& press(Key key);
    // From now on the grading prompt is answered by `grader` for the card shown; when it gives
    // nothing, the script goes on.
    DrillRun& gradeBy(std::function<std::optional<char>(int card)> grader);

    // Runs the program on the pack folder until it ends or waits for a key the script does not
    // hold.
    void run();

    // The screen at the n-th scripted key after the direction key (0: the first question).
    const Screen& atDrillKey(std::size_t n) const;
    // The card of the pack whose reference and six lines the screen shows, or 0.
    int cardShown(const Screen& screen) const;
    // The cards graded in the drill (retest false) or the retest (true), in order.
    std::vector<int> cardsGraded(bool retest) const;
    // The first screen shown that holds `text` at row, column.
    const Screen* firstShownWith(int row, int column, std::string_view text) const;

    std::vector<TestCard> cards;
    PackFolder folder;
    DrillTerminal terminal;
    TextConsole console{terminal};
    Program program{console, folder.path()};
    std::vector<Grading> gradings;
    bool ended = false;

private:
    std::size_t firstQuestionKey_ = 0;
};

// The reference as its 15-character field, and a line as its 70 shown characters.
std::string referenceField(const TestCard& card);
std::string lineText(const TestCard& card, std::size_t line);

// What the whole screen should read, built from texts at rows and columns.
class Picture {
public:
    Picture();
    Picture& put(int row, int column, std::string_view text);
    Picture& frame(int left, int right, int top, int bottom);
    // Every row as the picture has it, and every cell in yellow on black.
    ::testing::AssertionResult matches(const Screen& screen) const;

private:
    std::array<std::string, Screen::rows> rows_;
};

bool sameCells(const Screen& a, const Screen& b);
bool showsGradingPrompt(const Screen& screen);
::testing::AssertionResult showsMainMenu(const Screen& screen);

}  // namespace corvalin::testing
