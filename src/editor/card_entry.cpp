#include "editor/card_entry.h"

#include "editor/editor_file.h"
#include "editor/field_input.h"
#include "ui/error_recovery.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

// The loader takes a pack of more cards as damaged, so entry never writes another one.
void showPackFull(TextConsole& console, const std::string& name) {
    console.setColour(Colour::Yellow, Colour::Black);
    console.clearScreen();
    drawFramedBox(console, 7, 73, 9, 15);
    console.moveCursor(11, 10);
    console.write("The pack " + name + " holds " + std::to_string(ScriptureCard::maxCards) +
                  " Scripture Cards,");
    console.moveCursor(12, 10);
    console.write("as many as a memory pack can hold.");
    console.moveCursor(13, 10);
    console.write("No more cards can be added to it.");
    waitAnyKey(console);
}

void writeCardHeader(TextConsole& console, const EditorFile& pack, std::int16_t number) {
    console.write(pack.name);
    console.write(" - Scripture Card #");
    console.writeNumberLine(number);
}

void showCardScreen(TextConsole& console, const EditorFile& pack, std::int16_t number) {
    console.clearScreen();
    writeCardHeader(console, pack, number);
    console.writeLine();
}

// Another program added cards meanwhile, so the card went in after them: the header says where,
// while it is still on the screen (corrections may have scrolled it away).
void correctCardHeader(TextConsole& console, const EditorFile& pack, std::int16_t number) {
    if (!console.screen().rowText(1).starts_with(pack.name + " - Scripture Card #")) return;
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    console.moveCursor(1, 1);
    writeCardHeader(console, pack, number);
    console.moveCursor(row, column);
}

void typeCard(TextConsole& console, CardFields& fields) {
    for (int n = 1; n <= static_cast<int>(cardFieldCount); ++n) {
        console.write("LINE");
        console.writeNumber(static_cast<std::int16_t>(n));
        fields[n - 1] = enterCardField(console, n);
        console.writeLine();
    }
}

// Lets the user correct fields until everything is right.
void confirmCard(TextConsole& console, CardFields& fields) {
    for (;;) {
        console.writeLine();
        console.write("Is everything correct ? ");
        if (askYesNo(console) == 'Y') return;
        console.writeLine();
        correctCardField(console, fields);
    }
}

}  // namespace

void enterCards(TextConsole& console) {
    EditorFile pack =
        choosePackToEdit(console, "Name of Corvalindeth Packet to Edit: ", PakFile::IfMissing::Create);

    CardFields fields;
    auto number = static_cast<std::int16_t>(pack.cardCount + 1);
    while (number <= ScriptureCard::maxCards) {
        showCardScreen(console, pack, number);
        typeCard(console, fields);
        confirmCard(console, fields);
        std::int16_t written;
        try {
            written = static_cast<std::int16_t>(pack.file.appendCard(cardRecordFromFields(fields)));
        } catch (const Failure& failure) {
            // Nothing was written: every way on starts from the edit menu.
            if (continuationAfterFailedSave(failure.kind()) == SaveContinuation::FatalReport) throw;
            showNotSaved(console, pack, failure);
            return;
        }
        if (written != number) {
            number = written;
            correctCardHeader(console, pack, number);
        }
        if (number == ScriptureCard::maxCards) break;
        console.writeLine();
        console.write("Any more verses ");
        if (askYesNo(console) == 'N') {
            console.beep();
            return;
        }
        ++number;
    }
    showPackFull(console, pack.name);
}

}  // namespace corvalin
