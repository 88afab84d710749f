#include "editor/card_entry.h"

#include <algorithm>

#include "editor/editor_file.h"
#include "editor/field_input.h"
#include "editor/verse_from_bible.h"
#include "ui/error_recovery.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

// The loader takes a pack of more cards as damaged, so entry never writes another one.
void showPackFull(TextConsole& console, const std::string& name) {
    console.setStyle(kScreenStyle);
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

// Where a verse line's field stands: after "LINE n : ".
constexpr int verseFieldColumn = 10;

// The word that a verse line filled to its last place ends with, which the next line may take
// on; nothing when the line ends a word, or is one word that no line can hold shorter.
std::string wordAtTheEnd(const std::string& line) {
    if (line.empty() || line.back() == ' ') return {};
    const std::size_t blank = line.rfind(' ');
    if (blank == std::string::npos) return {};
    return line.substr(blank + 1);
}

// Where card entry says why Tab found no verse: the row the question will take.
constexpr int verseLookupNoticeRow = 11;

// Tab in the first verse line: the verse of the reference typed above, from the installed
// Bible, or a beep and a line that says why not.
std::optional<std::string> lookUpVerse(
    TextConsole& console, BibleLibrary& bible, const std::string& reference,
    std::optional<std::array<std::string, ScriptureCard::lineCount>>& found) {
    VerseLines looked = verseLinesFor(bible, reference);
    if (looked.lines) {
        found = looked.lines;
        return found->front().substr(0, found->front().find_last_not_of(' ') + 1);
    }
    console.beep();
    const int row = console.cursorRow();
    const int column = console.cursorColumn();
    console.moveCursor(verseLookupNoticeRow, 1);
    console.write(looked.whyNot.substr(0, Screen::columns - 1));
    console.moveCursor(row, column);
    return std::nullopt;
}

// Types the seven fields of a new card, each verse line free to take on the word the line
// before it was filled in the middle of; Tab in the first verse line fills them all from the
// installed Bible. False when the user gave the card up with Escape at its reference.
bool typeCard(TextConsole& console, BibleLibrary& bible, CardFields& fields) {
    int previousRow = 0;
    std::optional<std::array<std::string, ScriptureCard::lineCount>> lookedUp;
    for (int n = 1; n <= static_cast<int>(cardFieldCount); ++n) {
        console.write("LINE");
        console.writeNumber(static_cast<std::int16_t>(n));
        if (lookedUp) {
            // The looked-up lines, shown as if typed and ended with Enter.
            const std::string& line = (*lookedUp)[static_cast<std::size_t>(n - 2)];
            console.write(": " + line);
            fields[n - 1] = line;
            console.writeLine();
            continue;
        }
        FieldStart start;
        if (n == 2) start.fillOnTab = [&] { return lookUpVerse(console, bible, fields[0], lookedUp); };
        start.escapeCancels = n == 1;
        if (n > 2) start.carriedWord = wordAtTheEnd(fields[n - 2]);
        start.takeCarriedWord = [&, n, previousRow] {
            std::string& line = fields[n - 2];
            const std::size_t cut = line.size() - start.carriedWord.size();
            line.replace(cut, std::string::npos, start.carriedWord.size(), ' ');
            const int row = console.cursorRow();
            const int column = console.cursorColumn();
            console.moveCursor(previousRow, verseFieldColumn + static_cast<int>(cut));
            console.writeSpaces(static_cast<int>(start.carriedWord.size()));
            console.moveCursor(row, column);
        };
        previousRow = console.cursorRow();
        const std::optional<std::string> typed = enterCardField(console, n, start);
        if (!typed) return false;
        fields[n - 1] = lookedUp ? lookedUp->front() : *typed;
        console.writeLine();
    }
    return true;
}

// Lets the user correct fields until everything is right. Escape at the line number puts the
// question back as it stood.
void confirmCard(TextConsole& console, CardFields& fields) {
    console.writeLine();
    for (;;) {
        const int questionRow = console.cursorRow();
        console.write("Is everything correct ? ");
        if (askYesNo(console) == 'Y') return;
        console.writeLine();
        // The line end may have scrolled the question up by a row.
        const int askedRow = std::min(questionRow, console.cursorRow() - 1);
        if (correctCardField(console, fields) == Correction::NoFieldChosen) {
            console.moveCursor(askedRow, 1);
        } else {
            console.writeLine();
        }
    }
}

}  // namespace

void enterCards(TextConsole& console, const std::filesystem::path& folder, BibleLibrary& bible) {
    EditorFile pack = choosePackToEdit(console, folder,
                                       "Name of Corvalindeth Packet to Edit: ", PakFile::IfMissing::Create);

    CardFields fields;
    auto number = static_cast<std::int16_t>(pack.cardCount + 1);
    while (number <= ScriptureCard::maxCards) {
        showCardScreen(console, pack, number);
        if (!typeCard(console, bible, fields)) {
            // Given up at its reference: no card is written, and a pack made for it goes.
            pack.file.closeAndDeleteIfCreatedEmpty();
            return;
        }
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
