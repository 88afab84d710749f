#include "editor/field_input.h"

#include <algorithm>

#include "console/key.h"
#include "packs/scripture_card.h"

namespace corvalin {
namespace {

// A verse line warns at its 60th place and at each of its last five.
bool warnsAt(int position) { return position == 60 || position > 65; }

bool isPrintable(const Key& key) { return !key.isExtended() && key.code() >= 32; }

}  // namespace

KeyPress waitKey(TextConsole& console) {
    const Key key = console.awaitKey();
    return {key, static_cast<std::int16_t>(key.digitValue())};
}

char askYesNo(TextConsole& console) {
    // Only a key pressed for the question answers it, not the rest of a paste.
    console.discardTypeAhead();
    for (;;) {
        console.write(" (Y/N)?");
        const int row = console.cursorRow();
        const int column = console.cursorColumn();
        console.writeSpaces(Screen::columns - column);
        const Key key = waitKey(console).key;
        const char typed = static_cast<char>(key.code());
        if (key.isExtended() || (typed != 'Y' && typed != 'N' && typed != 'y' && typed != 'n')) {
            console.moveCursor(row, column - 7);
            continue;
        }
        console.moveCursor(row, column);
        console.write(std::string(1, typed));
        return key.code() > 100 ? static_cast<char>(typed - 32) : typed;
    }
}

std::optional<std::string> inputField(TextConsole& console, int length, const FieldStart& start) {
    std::string text;
    if (length <= 0) return text;
    const int row = console.cursorRow();
    const int startColumn = console.cursorColumn();
    console.write(std::string(static_cast<std::size_t>(length), '.'));
    console.moveCursor(row, startColumn);

    // The cursor shows where the next character goes, as it does for the console's own line input.
    const bool wasVisible = console.screen().cursorVisible();
    console.setCursorVisible(true);
    for (int position = 1; position <= length;) {
        const Key key = waitKey(console).key;
        if (start.escapeCancels && key == keys::escape) {
            console.setCursorVisible(wasVisible);
            return std::nullopt;
        }
        if (position == 1 && key == keys::tab && start.fillOnTab) {
            if (std::optional<std::string> filled = start.fillOnTab()) {
                filled->resize(std::min(filled->size(), static_cast<std::size_t>(length)));
                console.write(*filled);
                console.writeSpaces(length - static_cast<int>(filled->size()));
                console.setCursorVisible(wasVisible);
                return filled;
            }
            continue;
        }
        if (position == 1 && !start.carriedWord.empty() && isPrintable(key) && key.code() != ' ' &&
            key != Key::character(ScriptureCard::lineSeparator)) {
            // The key goes on with the word that filled the line before: the word comes along.
            start.takeCarriedWord();
            text = start.carriedWord;
            console.write(text);
            position += static_cast<int>(text.size());
        }
        if (warnsAt(position)) console.beep();
        if (key == Key::character(ScriptureCard::lineSeparator)) {
            // The separator would split the record at the wrong place when it is read back.
            console.beep();
        } else if (isPrintable(key)) {
            text += static_cast<char>(key.code());
            console.write(text.substr(text.size() - 1));
            ++position;
        } else if (key == keys::enter) {
            console.writeSpaces(length - position + 1);
            break;
        } else if ((key == keys::backspace || key == keys::left) && position > 1) {
            console.moveCursorToColumn(console.cursorColumn() - 1);
            console.write(".");
            console.moveCursorToColumn(console.cursorColumn() - 1);
            text.pop_back();
            --position;
        }
    }
    console.setCursorVisible(wasVisible);
    return text;
}

}  // namespace corvalin
