#include "packs/choose_pack.h"

#include <array>

#include "console/code_page_437.h"
#include "console/list_files.h"
#include "shell/error_recovery.h"
#include "shell/frames.h"

namespace corvalin {
namespace {

constexpr std::array<const char*, 4> kHelp = {
    "  Memory Pack files must be in the same Drive and/or Directory   ",
    "  as the CORVALIN program.  Select from the PAK files listed     ",
    "  above by typing the complete file name (i.e., WORD.PAK)        ",
    "                                                                 ",
};

void showLoadingNotice(TextConsole& console) {
    console.setColour(14, 0);
    drawFramedBox(console, 7, 73, 12, 14);
    console.moveCursor(13, 8);
    console.writeLine("                    Loading Corvalindeth Pack                    ");
    console.setColour(14, 0);
}

void showDamagedPackMessage(Program& program) {
    TextConsole& console = program.console;
    console.setColour(14, 0);
    console.moveCursor(12, 10);
    console.writeLine(" Your Selected Biblepak has Been Damaged - Recopy from Master Disk ");
    console.pause(PauseLength::Count18999);
    console.setColour(14, 0);
    program.packFile.close();
}

// How one pass from the listing to a loaded pack ended.
struct Attempt {
    std::optional<PackChoice> choice;  // nothing: the pass starts again
    std::string notice;                // shown under the prompt of the next pass
};

// The notice of a pass that starts again, at the foot of the screen under the help frame.
void showNotice(TextConsole& console, const std::string& notice) {
    if (notice.empty()) return;
    console.setColour(14, 0);
    console.moveCursor(24, 9);
    console.write(notice.substr(0, Screen::columns - 9));
}

// One pass from the listing to a loaded pack.
Attempt tryToChoosePack(Program& program, const std::string& notice) {
    TextConsole& console = program.console;
    console.clearScreen();
    console.setColour(14);
    listFiles(console, packFilePattern);
    showPackHelp(console);
    showNotice(console, notice);
    console.moveCursor(22, 25);
    program.packName = console.readLine("Memory Pack Name? ");
    console.setColour(14, 0);
    console.clearScreen();
    showLoadingNotice(console);

    // A pack still open from an earlier choice is closed first, so it is never taken as damaged.
    program.packFile.close();
    try {
        program.packFile = PakFile::openForReading(cp437ToUtf8(program.packName), FailingOperation::OpenPackForLoading);
    } catch (const Failure& failure) {
        // A name that names no file is asked for again, as a name that is no pack.
        if (failure.kind() == FailureKind::FileNotFound) return {};
        if (auto refused = promptNoticeFor(failure, program.packName)) return {std::nullopt, *refused};
        if (continuationFor(failure) == Continuation::MainMenu) return {PackChoice::BackToMainMenu, {}};
        throw;
    }
    if (program.packFile.byteLength() == 0) {
        // An empty file is some other program's, perhaps one that is about to write its first
        // card: it stays as it is.
        program.packFile.close();
        return {std::nullopt, program.packName + " holds no cards."};
    }
    loadPack(program);
    return {PackChoice::Loaded, {}};
}

}  // namespace

void showPackHelp(TextConsole& console) {
    int row = 19;
    for (const char* line : kHelp) {
        console.setColour(14, 0);
        console.moveCursor(row++, 9);
        console.writeLine(line);
    }
    console.setColour(14, 0);
    drawFramedBox(console, 8, 73, 18, 23);
}

PackChoice choosePack(Program& program) {
    std::string notice;
    for (;;) {
        try {
            Attempt attempt = tryToChoosePack(program, notice);
            if (attempt.choice) return *attempt.choice;
            notice = std::move(attempt.notice);
        } catch (const Failure& failure) {
            if (continuationFor(failure) != Continuation::DamagedPack) throw;
            showDamagedPackMessage(program);
            notice.clear();
        }
    }
}

void loadPack(Program& program) {
    TextConsole& console = program.console;
    const std::int64_t count = program.packFile.cardCount();
    for (std::int64_t n = 1; n <= count; ++n) {
        const std::string record = program.packFile.readCardRecord(n);
        program.store.storeCard(n, ScriptureCard::fromRecord(record));
        console.setColour(14, 0);
        console.moveCursor(14, 39);
        console.writeNumberLine(static_cast<std::int16_t>(n));
        console.setColour(14, 0);
        // The console shows the screen only when it waits; a load waits for nothing.
        console.poll();
    }
    program.store.cardCount = static_cast<std::int16_t>(count);
}

}  // namespace corvalin
