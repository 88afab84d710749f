#include "editor/editor_file.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "console/code_page_437.h"
#include "packs/folder_contents.h"
#include "editor/field_input.h"
#include "ui/choose_pack.h"
#include "ui/error_recovery.h"
#include "ui/pack_listing.h"

namespace corvalin {
namespace {

constexpr int packNameLength = 14;

}  // namespace

EditorFile choosePackToEdit(TextConsole& console, std::string_view prompt, PakFile::IfMissing ifMissing) {
    std::string notice;
    for (;;) {
        console.clearScreen();
        console.setColour(Colour::Yellow, Colour::Black);
        listFiles(console, packFilePattern);
        // The row between the listing and the prompt says why the last name was refused.
        console.writeLine(notice.substr(0, Screen::columns - 1));
        console.write(prompt);
        std::string name = inputField(console, packNameLength);
        PakFile file;
        try {
            file = PakFile::openForWriting(nameOnDisk(cp437ToUtf8(name)), ifMissing);
        } catch (const Failure& failure) {
            const PromptContinuation next = continuationAtPackPrompt(failure.kind());
            if (next == PromptContinuation::AskAgain || next == PromptContinuation::AskAgainSayingWhy) {
                notice = next == PromptContinuation::AskAgain ? "" : cannotOpenNotice(name, failure);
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

std::string enterCardField(TextConsole& console, int n) {
    const std::size_t width = n == 1 ? ScriptureCard::referenceLength : ScriptureCard::lineTextLength;
    console.write(n == 1 ? "Reference : " : ": ");
    std::string text = inputField(console, static_cast<int>(width));
    text.resize(width, ' ');
    return text;
}

void correctCardField(TextConsole& console, CardFields& fields) {
    console.discardTypeAhead();
    for (;;) {
        console.write("Enter Line Number to Edit >>> ");
        const std::int16_t line = waitKey(console).digitValue;
        if (line >= 1 && line <= static_cast<int>(cardFieldCount)) {
            console.writeNumberLine(line);
            fields[line - 1] = enterCardField(console, line);
            return;
        }
        console.beep();
        console.moveCursorToColumn(1);
    }
}

void showNotSaved(TextConsole& console, const EditorFile& pack, const Failure& failure) {
    console.setColour(Colour::Yellow, Colour::Black);
    console.writeLine();
    console.writeLine(("The card was not saved in " + pack.name + ":").substr(0, Screen::columns - 1));
    console.writeLine(("  " + failure.cause() + ".").substr(0, Screen::columns - 1));
    console.write("Press any key to go back to the edit menu");
    console.discardTypeAhead();
    console.awaitKey();
}

}  // namespace corvalin
