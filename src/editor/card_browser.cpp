#include "editor/card_browser.h"

#include <array>

#include "editor/editor_file.h"
#include "editor/pack_listing.h"
#include "shell/frames.h"

namespace corvalin {
namespace {

struct Command {
    int row;
    int column;
    const char* text;
};

constexpr std::array<Command, 4> kCommands = {{
    {17, 10, " <E>  - EDIT Current Verse"},
    {18, 10, "<Esc> - RETURN to Main Menu"},
    {17, 42, "<PgUp> - SEARCH to TOP of file"},
    {18, 42, "<PgDn> - SEARCH to END of file"},
}};

// Lists the packs and asks for one until the name is of a pack with something in it. A name
// that did not exist is not left behind as an empty file.
EditorFile chooseExistingPack(TextConsole& console) {
    for (;;) {
        console.clearScreen();
        console.setColour(14, 0);
        listPackFiles(console, FailingOperation::ListPacksForBrowser, Continuation::BrowserNamePrompt);
        console.writeLine();
        console.write("Name of Corvalindeth Packet to Search: ");
        EditorFile pack = openPackForEditing(console);
        if (pack.file.byteLength() != 0) return pack;
        pack.file.closeAndDeleteIfEmpty();
    }
}

void showCard(TextConsole& console, const EditorFile& pack, std::int16_t number, const CardFields& fields) {
    console.clearScreen();
    console.setColour(14, 0);
    drawFramedBox(console, 1, 80, 3, 13);
    console.moveCursor(3, 30);
    console.write(" " + pack.name + " - VERSE");
    console.writeNumberLine(number);
    console.moveCursor(5, 4);
    console.write("1: Reference >> ");
    console.writeLine(fields[0]);
    for (int n = 2; n <= static_cast<int>(cardFieldCount); ++n) {
        console.moveCursor(n + 4, 4);
        console.write(std::to_string(n) + " : ");
        console.writeLine(fields[n - 1]);
    }
    console.setColour(14, 0);
    drawFramedBox(console, 7, 73, 16, 19);
    console.moveCursor(16, 33);
    console.write(" EDIT COMMANDS ");
    for (const Command& command : kCommands) {
        console.moveCursor(command.row, command.column);
        console.writeLine(command.text);
    }
    console.writeLine();
}

}  // namespace

void browseCards(TextConsole& console) {
    EditorFile pack = chooseExistingPack(console);
    std::int16_t number = 1;
    CardFields fields;
    const auto readCard = [&] {
        fields = cardFieldsFromRecord(pack.file.readCardRecord(number));
        showCard(console, pack, number, fields);
    };
    readCard();
    for (;;) {
        console.setColour(14, 0);
        const Key key = console.awaitKey();
        if (key == keys::escape) return;
        if (key == Key::character('e') || key == Key::character('E')) {
            console.writeLine();
            console.moveCursorToColumn(1);
            correctCardField(console, fields);
            writeCard(pack, number, fields);
            showCard(console, pack, number, fields);
        } else if (key == keys::pageDown) {
            if (number >= pack.cardCount) {
                console.beep();
            } else {
                ++number;
                readCard();
            }
        } else if (key == keys::pageUp) {
            if (number <= 1) {
                console.beep();
            } else {
                --number;
                readCard();
            }
        }
    }
}

}  // namespace corvalin
