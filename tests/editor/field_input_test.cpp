#include "editor/field_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/scripted_terminal.h"

namespace corvalin {
namespace {

using testing::ScriptedTerminal;
using testing::ScriptExhausted;
using testing::Sound;
using testing::textAt;

using Keys = std::vector<Key>;

Keys typed(std::string_view text) {
    Keys result;
    for (char c : text) result.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return result;
}

Keys operator+(Keys first, const Keys& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Keys repeated(char c, int count) { return typed(std::string(static_cast<std::size_t>(count), c)); }

int bellsIn(const std::vector<Sound>& sounds) {
    int count = 0;
    for (const Sound& sound : sounds) count += sound.kind == Sound::Kind::Bell;
    return count;
}

struct Console {
    ScriptedTerminal terminal;
    TextConsole console{terminal};

    explicit Console(const Keys& keys) {
        for (Key key : keys) terminal.press(key);
    }
};

// The field starts after a label, where callers put it.
constexpr int fieldRow = 5;
constexpr std::string_view label = "Label: ";
constexpr int fieldStart = 8;

struct FieldCase {
    const char* name;
    int length;
    Keys keys;
    std::optional<std::string> text;  // nothing: the field is still waiting for a key
    std::string cells;                // the field's cells afterwards
    int cursor;                       // the cursor's column afterwards, from the field's start
    int bells;
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

std::string dotted(std::string_view text, int length) {
    std::string cells(text);
    cells.resize(static_cast<std::size_t>(length), '.');
    return cells;
}

std::string blanked(std::string_view text, int length) {
    std::string cells(text);
    cells.resize(static_cast<std::size_t>(length), ' ');
    return cells;
}

const Keys ignoredKeys = {keys::escape,      keys::tab,         keys::up,          keys::down,
                          keys::right,       keys::home,        keys::end,         keys::insert,
                          keys::deleteKey,   keys::function(2), keys::function(5), keys::function(10),
                          Key::character(1), Key::character(31)};

const std::string sixtyFive = std::string(59, 'a') + std::string(6, 'b');

const FieldCase fieldCases[] = {
    {"EnterAtOnceBlanksTheDots", 14, {keys::enter}, "", blanked("", 14), 14, 0},
    {"FullLengthEndsWithoutEnter", 14, typed("ABCDEFGHIJKLMN"), "ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN", 14, 0},
    {"FifteenNeverBeeps", 15, repeated('r', 15), std::string(15, 'r'), std::string(15, 'r'), 15, 0},
    {"ShortTextThenEnter", 15, typed("John 3:16") + Keys{keys::enter}, "John 3:16", blanked("John 3:16", 15),
     15, 0},
    {"BackspaceAndLeftAtTheStartChangeNothing",
     14,
     {keys::backspace, keys::left, keys::backspace},
     std::nullopt,
     dotted("", 14),
     0,
     0},
    {"BackspaceAfterOneCharacterRestoresAllDots", 14, typed("x") + Keys{keys::backspace}, std::nullopt,
     dotted("", 14), 0, 0},
    {"TypingStartsAgainAfterBackspace", 14,
     typed("x") + Keys{keys::backspace} + typed("y") + Keys{keys::enter}, "y", blanked("y", 14), 14, 0},
    {"LeftArrowRemovesTheLastCharacters", 14, typed("abc") + Keys{keys::left, keys::left} + typed("Z"),
     std::nullopt, dotted("aZ", 14), 2, 0},
    {"OtherKeysChangeNothing", 14, typed("ab") + ignoredKeys, std::nullopt, dotted("ab", 14), 2, 0},
    {"CodesFrom127AreText", 14, typed("\x7F\x80\x81\xE1\xFF") + Keys{keys::enter}, "\x7F\x80\x81\xE1\xFF",
     blanked("\x7F\x80\x81\xE1\xFF", 14), 14, 0},
    {"SeparatorIsRefusedWithABeep", 15, typed("a\\b") + Keys{keys::enter}, "ab", blanked("ab", 15), 15, 1},
    {"VerseLineBeepsAtItsSixtiethPlace", 70, repeated('a', 59) + typed("b"), std::nullopt,
     dotted(std::string(59, 'a') + "b", 70), 60, 1},
    {"VerseLineIsQuietFromSixtyOneToSixtyFive", 70, typed(sixtyFive), std::nullopt, dotted(sixtyFive, 70), 65,
     1},
    {"VerseLineBeepsForEveryKeyOfItsLastFivePlaces", 70, typed(sixtyFive) + Keys{keys::escape, keys::enter},
     sixtyFive, blanked(sixtyFive, 70), 70, 3},
    {"FullVerseLine", 70, repeated('v', 70), std::string(70, 'v'), std::string(70, 'v'), 70, 6},
    {"BackspaceInTheLastPlacesBeepsToo", 70, typed(sixtyFive) + Keys{keys::backspace}, std::nullopt,
     dotted(sixtyFive.substr(0, 64), 70), 64, 2},
};

class InputField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(InputField, TextCursorDotsAndBeeps) {
    const FieldCase& c = GetParam();
    Console run(c.keys);
    run.console.setColour(Colour::Yellow, Colour::Black);
    run.console.moveCursor(fieldRow, 1);
    run.console.write(label);
    std::optional<std::string> text;
    try {
        text = inputField(run.console, c.length);
    } catch (const ScriptExhausted&) {
    }
    const Screen& screen = run.console.screen();
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(textAt(screen, fieldRow, 1, static_cast<int>(label.size())), label);
    EXPECT_EQ(textAt(screen, fieldRow, fieldStart, c.length), c.cells);
    EXPECT_EQ(textAt(screen, fieldRow, fieldStart + c.length, 80 - fieldStart - c.length + 1),
              std::string(static_cast<std::size_t>(80 - fieldStart - c.length + 1), ' '))
        << "nothing is written after the field";
    EXPECT_EQ(screen.cursorRow(), fieldRow);
    EXPECT_EQ(screen.cursorColumn(), fieldStart + c.cursor);
    EXPECT_EQ(screen.cell(fieldRow, fieldStart), (Cell{screen.cell(fieldRow, fieldStart).character, 14, 0}));
    EXPECT_EQ(bellsIn(run.terminal.sounds()), c.bells);
    EXPECT_EQ(run.terminal.keysLeft(), 0u) << "every key is read, none after the field ends";
}

INSTANTIATE_TEST_SUITE_P(Keys, InputField, ::testing::ValuesIn(fieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputFieldScreen, ShowsTheDotsBeforeTheFirstKeyAndTheCursorWhileTyping) {
    Console run(typed("ab"));
    run.console.moveCursor(3, 20);
    EXPECT_THROW(inputField(run.console, 15), ScriptExhausted);
    const Screen& first = run.terminal.screensAtKeys().at(0);
    EXPECT_EQ(textAt(first, 3, 20, 15), std::string(15, '.'));
    EXPECT_EQ(first.cursorColumn(), 20);
    EXPECT_TRUE(first.cursorVisible());
    EXPECT_EQ(textAt(run.terminal.screensAtKeys().at(1), 3, 20, 15), dotted("a", 15));
}

TEST(InputFieldScreen, CursorIsHiddenAgainAfterTheField) {
    Console run({keys::enter});
    run.console.initScreen();
    inputField(run.console, 14);
    EXPECT_FALSE(run.console.screen().cursorVisible());
}

TEST(AskYesNo, OtherKeysLeaveThePromptAndTheAnswerIsShownAsTyped) {
    Console run({Key::character('x'), keys::enter, keys::escape, keys::up, Key::character('n')});
    run.console.moveCursor(11, 1);
    run.console.write(std::string(80, 'Z'));
    run.console.moveCursor(11, 1);
    run.console.write("Is everything correct ? ");
    EXPECT_EQ(askYesNo(run.console), 'N');
    const Screen& screen = run.console.screen();
    EXPECT_EQ(textAt(screen, 11, 1, 33), "Is everything correct ?  (Y/N)?n ");
    EXPECT_EQ(textAt(screen, 11, 33, 47), std::string(47, ' ')) << "blanks up to column 79";
    EXPECT_EQ(screen.cell(11, 80).character, 'Z') << "column 80 is left as it was";
    EXPECT_EQ(screen.cursorColumn(), 33);
    EXPECT_TRUE(run.terminal.sounds().empty());
    for (std::size_t key = 0; key < 5; ++key) {
        EXPECT_EQ(textAt(run.terminal.screensAtKeys().at(key), 11, 25, 8), " (Y/N)? ") << key;
        EXPECT_EQ(run.terminal.screensAtKeys().at(key).cursorColumn(), 80) << "where the blanks end: " << key;
    }
}

TEST(AskYesNo, AnswersInEitherCase) {
    for (const auto& [typedKey, answer] :
         std::vector<std::pair<char, char>>{{'y', 'Y'}, {'Y', 'Y'}, {'n', 'N'}, {'N', 'N'}}) {
        Console run(typed(std::string(1, typedKey)));
        run.console.write("Any more verses ");
        EXPECT_EQ(askYesNo(run.console), answer);
        EXPECT_EQ(textAt(run.console.screen(), 1, 17, 8), std::string(" (Y/N)?") + typedKey);
    }
}

TEST(WaitKey, GivesTheKeyAndItsDigitValueWithoutTouchingTheScreen) {
    const std::vector<std::pair<Key, int>> cases = {
        {Key::character('7'), 7}, {Key::character('0'), 0}, {Key::character('A'), 0}, {keys::left, 0}};
    for (const auto& [key, value] : cases) {
        Console run({key});
        run.console.moveCursor(4, 9);
        const KeyPress press = waitKey(run.console);
        EXPECT_EQ(press.key, key);
        EXPECT_EQ(press.digitValue, value);
        EXPECT_EQ(run.console.screen().cursorRow(), 4);
        EXPECT_EQ(run.console.screen().cursorColumn(), 9);
        EXPECT_EQ(run.console.screen().rowText(4).find_first_not_of(' '), std::string_view::npos);
    }
}

}  // namespace
}  // namespace corvalin
