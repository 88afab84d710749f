#include "ui/choose_pack.h"

#include <array>
#include <optional>

#include "console/code_page_437.h"
#include "console/placed_text.h"
#include "packs/folder_contents.h"
#include "packs/pack_folder.h"
#include "ui/error_recovery.h"
#include "ui/frames.h"
#include "ui/pack_listing.h"

namespace corvalin {
namespace {

constexpr std::array<PlacedText, 4> kHelp = {{
    {19, 9, "  Memory Pack files must be in the same Drive and/or Directory   ", true},
    {20, 9, "  as the CORVALIN program.  Select from the PAK files listed     ", true},
    {21, 9, "  above by typing the complete file name (i.e., WORD.PAK)        ", true},
    {22, 9, "                                                                 ", true},
}};

void showLoadingNotice(TextConsole& console) {
    console.setStyle(kScreenStyle);
    drawFramedBox(console, 7, 73, 12, 14);
    console.moveCursor(13, 8);
    console.writeLine("                    Loading Corvalindeth Pack                    ");
}

void showDamagedPackMessage(TextConsole& console, LoadedPack& pack) {
    console.setStyle(kScreenStyle);
    console.moveCursor(12, 10);
    console.writeLine(" Your Selected Biblepak has Been Damaged - Recopy from Master Disk ");
    console.pauseForMessage(Pause::ReadMessage);
    pack.file.close();
}

// How one pass from the listing to a loaded pack ended.
struct Attempt {
    std::optional<PackChoice> choice;  // nothing: the pass starts again
    std::string notice;                // shown under the prompt of the next pass
};

// The notice of a pass that starts again, at the foot of the screen under the help frame.
void showNotice(TextConsole& console, const std::string& notice) {
    if (notice.empty()) return;
    console.setStyle(kScreenStyle);
    console.moveCursor(24, 9);
    console.write(notice.substr(0, Screen::columns - 9));
}

// One pass from the listing to a loaded pack.
Attempt tryToChoosePack(TextConsole& console, const std::filesystem::path& folder, LoadedPack& pack,
                        const std::string& notice) {
    console.clearScreen();
    console.setColour(Colour::Yellow);
    listFiles(console, folder, packFilePattern);
    showPackHelp(console);
    showNotice(console, notice);
    console.moveCursor(22, 25);
    std::optional<std::string> typed = console.readLine("Memory Pack Name? ");
    if (!typed) return {PackChoice::BackToMainMenu, {}};  // Escape, where an empty name goes
    pack.name = std::move(*typed);
    console.setStyle(kScreenStyle);
    console.clearScreen();
    showLoadingNotice(console);

    // A pack still open from an earlier choice is closed first, so it is never taken as damaged.
    pack.file.close();
    try {
        pack.file = PakFile::openForReading(packFileInFolder(cp437ToUtf8(pack.name), folder));
    } catch (const Failure& failure) {
        switch (continuationAtPackPrompt(failure.kind())) {
        case PromptContinuation::AskAgain: return {};
        case PromptContinuation::AskAgainSayingWhy:
            return {std::nullopt, cannotOpenNotice(pack.name, failure, folder)};
        case PromptContinuation::BackToMenu: return {PackChoice::BackToMainMenu, {}};
        case PromptContinuation::DamagedPack:
        case PromptContinuation::FatalReport: throw;
        }
    }
    if (pack.file.byteLength() == 0) {
        // An empty file may be another program's new pack, about to get its first card: it
        // stays as it is.
        pack.file.close();
        return {std::nullopt, holdsNoCardsNotice(pack.name)};
    }
    loadPack(console, pack);
    return {PackChoice::Loaded, {}};
}

}  // namespace

void showPackHelp(TextConsole& console) {
    console.setStyle(kScreenStyle);
    writePlaced(console, kHelp);
    drawFramedBox(console, 8, 73, 18, 23);
}

PackChoice choosePack(TextConsole& console, const std::filesystem::path& folder, LoadedPack& pack) {
    std::string notice;
    for (;;) {
        try {
            Attempt attempt = tryToChoosePack(console, folder, pack, notice);
            if (attempt.choice) return *attempt.choice;
            notice = std::move(attempt.notice);
        } catch (const Failure& failure) {
            if (continuationAtPackPrompt(failure.kind()) != PromptContinuation::DamagedPack) throw;
            showDamagedPackMessage(console, pack);
            notice.clear();
        }
    }
}

void loadPack(TextConsole& console, LoadedPack& pack) {
    pack.cards.loadCards(pack.file, [&](std::int64_t n) {
        console.setStyle(kScreenStyle);
        console.moveCursor(14, 39);
        console.writeNumberLine(static_cast<std::int16_t>(n));
        // The console shows the screen only when it waits; a load waits for nothing.
        console.poll();
    });
}

std::string cannotOpenNotice(std::string_view shownName, const Failure& failure,
                             const std::filesystem::path& folder) {
    std::string cause = failure.cause();
    if (!folder.empty()) {
        const std::string prefix = (folder / "").string();
        for (std::size_t at; (at = cause.find(prefix)) != std::string::npos;) cause.erase(at, prefix.size());
    }
    return "Cannot open " + std::string(shownName) + ": " + cause + ".";
}

std::string holdsNoCardsNotice(std::string_view shownName) {
    return std::string(shownName) + " holds no cards.";
}

}  // namespace corvalin
