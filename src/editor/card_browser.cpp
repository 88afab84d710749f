#include "editor/card_browser.h"

#include <array>

#include "console/placed_text.h"
#include "editor/editor_file.h"
#include "ui/error_recovery.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

constexpr std::array<PlacedText, 5> kCommands = {{
    {16, 33, " EDIT COMMANDS "},
    {17, 10, " <E>  - EDIT Current Verse", true},
    {18, 10, "<Esc> - RETURN to Main Menu", true},
    {17, 42, "<PgUp> - SEARCH to TOP of file", true},
    {18, 42, "<PgDn> - SEARCH to END of file", true},
}};

void showCard(TextConsole& console, const EditorFile& pack, std::int16_t number, const CardFields& fields) {
    console.clearScreen();
    console.setStyle(kScreenStyle);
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
    drawFramedBox(console, 7, 73, 16, 19);
    writePlaced(console, kCommands);
    console.writeLine();
}

}  // namespace

// Under the command panel: why the card on the screen is not the one in the pack.
void showNotWritten(TextConsole& console, const Failure& failure) {
    console.setStyle(kScreenStyle);
    console.moveCursor(21, 1);
    console.writeLine(("Not saved: " + failure.cause() + ".").substr(0, Screen::columns - 1));
    console.write("PgUp or PgDn shows the pack as it is now.");
}

void browseCards(TextConsole& console, const std::filesystem::path& folder, const CardEdited& edited) {
    EditorFile pack = choosePackToEdit(console, folder,
                                       "Name of Corvalindeth Packet to Search: ", PakFile::IfMissing::Fail);
    std::int16_t number = 1;
    std::string record;  // the card as it was read: it is only written over while it is still so
    CardFields fields;
    const auto readCard = [&] {
        record = pack.file.readCardRecord(number);
        fields = cardFieldsFromRecord(record);
        showCard(console, pack, number, fields);
    };
    readCard();
    for (;;) {
        console.setStyle(kScreenStyle);
        const Key key = console.awaitKey();
        if (key == keys::escape) return;
        if (key == Key::character('e') || key == Key::character('E')) {
            console.writeLine();
            console.moveCursorToColumn(1);
            if (correctCardField(console, fields) != Correction::Made) {
                // Given up: nothing is written, and the card is shown as it was.
                showCard(console, pack, number, fields);
                continue;
            }
            const std::string editedRecord = cardRecordFromFields(fields);
            try {
                pack.file.replaceCard(number, record, editedRecord);
                if (edited && editedRecord != record) {
                    edited(ScriptureCard::fromRecord(record), ScriptureCard::fromRecord(editedRecord));
                }
                record = editedRecord;
                showCard(console, pack, number, fields);
            } catch (const Failure& failure) {
                switch (continuationAfterFailedSave(failure.kind())) {
                case SaveContinuation::KeepCardOnScreen:
                    showCard(console, pack, number, fields);
                    showNotWritten(console, failure);
                    break;
                case SaveContinuation::BackToEditMenu: showNotSaved(console, pack, failure); return;
                case SaveContinuation::FatalReport: throw;
                }
            }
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
