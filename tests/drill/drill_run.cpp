#include "drill/drill_run.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "shell/run_program.h"

namespace corvalin::testing {

std::vector<TestCard> numberedCards(int count) {
    std::vector<TestCard> cards;
    for (int n = 1; n <= count; ++n) {
        TestCard card{"Psalm 119:" + std::to_string(n), {}};
        for (std::size_t line = 0; line < card.lines.size(); ++line) {
            card.lines[line] = "verse " + std::to_string(n) + ", line " + std::to_string(line + 1);
        }
        cards.push_back(card);
    }
    return cards;
}

TestCard john316() {
    return {"John 3:16",
            {"For God so loved the world, that he gave his only begotten Son, that",
             "whosoever believeth in him should not perish, but have everlasting", "life.", "", "", ""}};
}

PackFolder::PackFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvalin-drill-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    folder_ = pattern;
}

PackFolder::~PackFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void PackFolder::writePack(const std::string& name, const std::vector<TestCard>& cards) const {
    std::ofstream file(folder_ / name, std::ios::binary);
    for (const TestCard& card : cards)
        file << ScriptureCard::fromTexts(card.reference, card.lines).toRecord();
}

void DrillTerminal::show(const Screen& screen) {
    shownScreens_.push_back(screen);
    ScriptedTerminal::show(screen);
}

std::optional<Key> DrillTerminal::waitForKey(std::optional<std::chrono::milliseconds> timeout) {
    if (!timeout && answerGradingPrompt && showsGradingPrompt(shown())) {
        if (auto key = answerGradingPrompt(shown())) return key;
    }
    const std::optional<Key> key = ScriptedTerminal::waitForKey(timeout);
    const bool atMainMenu = textAt(shown(), 6, 28, 25) == "    M A I N   M E N U    " &&
                            textAt(shown(), 23, 19, 44) == " Press selection to continue, or F1 to exit ";
    if (key && !timeout && atMainMenu) inRetest_ = *key == Key::character('2');
    return key;
}

DrillRun::DrillRun(std::vector<TestCard> pack, unsigned secondsOfDay) : cards(std::move(pack)) {
    folder.writePack(std::string(kPackName), cards);
    program.secondsOfDay = [secondsOfDay] { return secondsOfDay; };
}

DrillRun& DrillRun::startDrill(char direction) {
    type(" 1").type(kPackName).press(keys::enter).type(std::string(1, direction));
    firstQuestionKey_ = terminal.keysLeft();
    return *this;
}

DrillRun& DrillRun::type(std::string_view keys) {
    terminal.type(keys);
    return *this;
}

DrillRun& DrillRun::press(Key key) {
    terminal.press(key);
    return *this;
}

DrillRun& DrillRun::gradeBy(std::function<std::optional<char>(int card)> grader) {
    terminal.answerGradingPrompt = [this, grader](const Screen& screen) -> std::optional<Key> {
        const int card = cardShown(screen);
        const std::optional<char> grade = grader(card);
        if (!grade) return std::nullopt;
        gradings.push_back({card, *grade, terminal.inRetest(), screen});
        return Key::character(static_cast<std::uint8_t>(*grade));
    };
    return *this;
}

void DrillRun::run() {
    try {
        runProgram(program);
        ended = true;
    } catch (const ScriptExhausted&) {
    }
}

const Screen& DrillRun::atDrillKey(std::size_t n) const {
    return terminal.screensAtKeys().at(firstQuestionKey_ + n);
}

int DrillRun::cardShown(const Screen& screen) const {
    for (std::size_t n = 0; n < cards.size(); ++n) {
        bool same = textAt(screen, 7, 36, 15) == referenceField(cards[n]);
        for (std::size_t line = 0; line < ScriptureCard::lineCount; ++line) {
            same = same && textAt(screen, 8 + static_cast<int>(line), 6, 70) == lineText(cards[n], line);
        }
        if (same) return static_cast<int>(n) + 1;
    }
    return 0;
}

std::vector<int> DrillRun::cardsGraded(bool retest) const {
    std::vector<int> graded;
    for (const Grading& grading : gradings) {
        if (grading.retest == retest && grading.grade != '3') graded.push_back(grading.card);
    }
    return graded;
}

const Screen* DrillRun::firstShownWith(int row, int column, std::string_view text) const {
    for (const Screen& screen : terminal.shownScreens()) {
        if (textAt(screen, row, column, static_cast<int>(text.size())) == text) return &screen;
    }
    return nullptr;
}

std::string referenceField(const TestCard& card) {
    std::string field = card.reference;
    field.resize(ScriptureCard::referenceLength, ' ');
    return field;
}

std::string lineText(const TestCard& card, std::size_t line) {
    std::string text = card.lines[line];
    text.resize(ScriptureCard::lineTextLength, ' ');
    return text;
}

Picture::Picture() { rows_.fill(std::string(Screen::columns, ' ')); }

Picture& Picture::put(int row, int column, std::string_view text) {
    rows_[row - 1].replace(column - 1, text.size(), text);
    return *this;
}

Picture& Picture::frame(int left, int right, int top, int bottom) {
    const std::string run(right - left - 1, '\xCD');
    put(top, left, "\xC9" + run + "\xBB").put(bottom, left, "\xC8" + run + "\xBC");
    for (int row = top + 1; row < bottom; ++row) put(row, left, "\xBA").put(row, right, "\xBA");
    return *this;
}

::testing::AssertionResult Picture::matches(const Screen& screen) const {
    std::ostringstream differences;
    for (int row = 1; row <= Screen::rows; ++row) {
        if (screen.rowText(row) != rows_[row - 1]) {
            differences << "row " << row << ": \"" << screen.rowText(row) << "\"\n wanted \""
                        << rows_[row - 1] << "\"\n";
        }
        for (int column = 1; column <= Screen::columns; ++column) {
            const Cell& cell = screen.cell(row, column);
            if (cell.foreground != 14 || cell.background != 0) {
                differences << "row " << row << " column " << column << " in colour " << int(cell.foreground)
                            << " on " << int(cell.background) << "\n";
            }
        }
    }
    if (differences.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences.str();
}

bool sameCells(const Screen& a, const Screen& b) {
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int column = 1; column <= Screen::columns; ++column) {
            if (a.cell(row, column) != b.cell(row, column)) return false;
        }
    }
    return true;
}

bool showsGradingPrompt(const Screen& screen) { return textAt(screen, 23, 31, 19) == " Select 1, 2, or 3 "; }

::testing::AssertionResult showsMainMenu(const Screen& screen) {
    if (textAt(screen, 6, 28, 25) == "    M A I N   M E N U    " &&
        textAt(screen, 10, 27, 29) == " 1  BEGIN CORVALINDETH DRILL " &&
        textAt(screen, 12, 27, 30) == " 2  REVIEW MISSED VERSES/REFS " &&
        textAt(screen, 20, 27, 17) == " 6  EXIT PROGRAM " &&
        textAt(screen, 23, 19, 44) == " Press selection to continue, or F1 to exit ") {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << "no main menu:\n";
    for (int row = 1; row <= Screen::rows; ++row) failure << screen.rowText(row) << "\n";
    return failure;
}

}  // namespace corvalin::testing
