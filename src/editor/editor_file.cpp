#include "editor/editor_file.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "console/code_page_437.h"
#include "editor/field_input.h"
#include "packs/folder_contents.h"
#include "packs/pack_folder.h"
#include "ui/choose_pack.h"
#include "ui/error_recovery.h"
#include "ui/pack_listing.h"

namespace corvalin {
namespace {

constexpr int packNameLength = 14;

}  // namespace

EditorFile choosePackToEdit(TextConsole& console, const std::filesystem::path& folder,
                            std::string_view prompt, PakFile::IfMissing ifMissing) {
    std::string notice;
    for (;;) {
        console.clearScreen();
        console.setStyle(kScreenStyle);
        listFiles(console, folder, packFilePattern);
        // The row between the listing and the prompt says why the last name was refused.
        console.writeLine(notice.substr(0, Screen::columns - 1));
        console.write(prompt);
        // Escape goes where an empty name goes: back to the edit menu.
        FieldStart cancellable;
        cancellable.escapeCancels = true;
        std::string name = inputField(console, packNameLength, cancellable).value_or("");
        PakFile file;
        try {
            file = PakFile::openForWriting(packFileInFolder(cp437ToUtf8(name), folder), ifMissing);
        } catch (const Failure& failure) {
            const PromptContinuation next = continuationAtPackPrompt(failure.kind());
            if (next == PromptContinuation::AskAgain || next == PromptContinuation::AskAgainSayingWhy) {
                notice = next == PromptContinuation::AskAgain ? "" : cannotOpenNotice(name, failure, folder);
                continue;
            }
            throw;  // the edit menu takes back a name that is none
        }
        if (ifMissing == PakFile::IfMissing::Fail && file.byteLength() == 0) {
            notice = holdsNoCardsNotice(name);
            continue;
        }
        // Card numbers are 16-bit and card entry starts one past the count; a file that long is
        // no real pack in any case.
        const auto cardCount = static_cast<std::int16_t>(
            std::min<std::int64_t>(file.cardCount(), std::numeric_limits<std::int16_t>::max() - 1));
        return {std::move(file), std::move(name), cardCount};
    }
}

std::optional<std::string> enterCardField(TextConsole& console, int n, const FieldStart& start) {
    const std::size_t width = n == 1 ? ScriptureCard::referenceLength : ScriptureCard::lineTextLength;
    console.write(n == 1 ? "Reference : " : ": ");
    std::optional<std::string> text = inputField(console, static_cast<int>(width), start);
    if (text) text->resize(width, ' ');
    return text;
}

Correction correctCardField(TextConsole& console, CardFields& fields) {
    static constexpr std::string_view prompt = "Enter Line Number to Edit >>> ";
    console.discardTypeAhead();
    for (;;) {
        console.write(prompt);
        const KeyPress pressed = waitKey(console);
        if (pressed.key == keys::escape) {
            // Given up before a field was chosen: the prompt goes, the card stays as it was.
            console.moveCursorToColumn(1);
            console.writeSpaces(static_cast<int>(prompt.size()));
            console.moveCursorToColumn(1);
            return Correction::NoFieldChosen;
        }
        const std::int16_t line = pressed.digitValue;
        if (line >= 1 && line <= static_cast<int>(cardFieldCount)) {
            console.writeNumberLine(line);
            const int row = console.cursorRow();
            FieldStart cancellable;
            cancellable.escapeCancels = true;
            const std::optional<std::string> typed = enterCardField(console, line, cancellable);
            if (!typed) {
                // Given up while retyping: the field shows its old text again and keeps it.
                console.moveCursor(row, 1);
                console.write(line == 1 ? "Reference : " : ": ");
                console.write(fields[line - 1]);
                return Correction::FieldKept;
            }
            fields[line - 1] = *typed;
            return Correction::Made;
        }
        console.beep();
        console.moveCursorToColumn(1);
    }
}

void showNotSaved(TextConsole& console, const EditorFile& pack, const Failure& failure) {
    console.setStyle(kScreenStyle);
    console.writeLine();
    console.writeLine(("The card was not saved in " + pack.name + ":").substr(0, Screen::columns - 1));
    console.writeLine(("  " + failure.cause() + ".").substr(0, Screen::columns - 1));
    console.write("Press any key to go back to the edit menu");
    console.discardTypeAhead();
    console.awaitKey();
}

}  // namespace corvalin
