#include "shell/main_menu.h"

#include <array>

#include "drill/practice_session.h"
#include "drill/retest.h"
#include "editor/edit_menu.h"
#include "packs/pack_folder.h"
#include "print/print_memory_pack.h"
#include "shell/instructions_screen.h"
#include "shell/restart_for_drill.h"
#include "ui/frames.h"
#include "ui/menu_screen.h"

namespace corvalin {
namespace {

const std::array<MenuLine, 6> kChoices = {{
    {" 1 ", " BEGIN CORVALINDETH DRILL "},
    {" 2 ", " REVIEW MISSED VERSES/REFS "},
    {" 3 ", " PRINTOUT SELECTED MEMORY PAKs "},
    {" 4 ", " EDIT or CREATE MEMORY PAKs "},
    {" 5 ", " INSTRUCTIONS "},
    {" 6 ", " EXIT PROGRAM "},
}};
// Today's practice, as row 24 offers it: nothing when the log is off, or nothing is due or new.
std::optional<PracticeCount> offerOfToday(const std::filesystem::path& folder, ProgressKeeper& progress,
                                          int newPerDay) {
    if (!progress.keeps()) return std::nullopt;
    try {
        const PracticeCount count = countOf(practiceOfToday(packsIn(folder), progress, newPerDay));
        if (count.due + count.fresh == 0) return std::nullopt;
        return count;
    } catch (const Failure&) {
        return std::nullopt;  // a folder that cannot be listed offers nothing
    }
}

// Row 24, empty in the menu itself, offers today's practice on the key T.
void showOffer(TextConsole& console, const std::optional<PracticeCount>& offer) {
    console.moveCursor(24, 1);
    console.writeSpaces(Screen::columns - 1);
    if (!offer) return;
    console.moveCursor(24, 1);
    console.write("T  today's review: " + std::to_string(offer->due) + " due, " +
                  std::to_string(offer->fresh) + " new in " + std::to_string(offer->packs) +
                  (offer->packs == 1 ? " pack" : " packs"));
}

}  // namespace

ShellEntry enterMainMenu(Program& program) {
    resetForMainMenu(program);
    return showMainMenu(program.console);
}

ShellEntry showMainMenu(TextConsole& console) {
    drawMenu(console, "    M A I N   M E N U    ", 10, 27, kChoices);
    return ShellEntry::ReadMainSelection;
}

ShellEntry readMainSelection(Program& program) {
    TextConsole& console = program.console;
    console.setStyle(kScreenStyle);
    drawFramedBox(console, 1, 79, 3, 23);
    if (!program.todayOffer)
        program.todayOffer = offerOfToday(program.packFolder, program.progress, program.newPerDay);
    showOffer(console, *program.todayOffer);
    const Key key = readMenuKey(console);
    if (*program.todayOffer && (key == Key::character('T') || key == Key::character('t'))) {
        program.todayOffer.reset();
        Practice practice = practiceOfToday(packsIn(program.packFolder), program.progress, program.newPerDay);
        runPractice({console, program.progress, program.bible}, practice, {});
        return ShellEntry::ShowMainMenu;
    }
    // Whatever runs now may change what is due: the offer is worked out again for the next menu.
    if (key.digitValue() >= 1 && key.digitValue() <= 5) program.todayOffer.reset();
    // Each feature is given the parts of the program it uses; the entry it comes back to
    // decides what the shell resets.
    switch (key.digitValue()) {
    case 1: return restartForDrill(program);
    case 2: {
        DrillTools tools = program.drillTools();
        return startRetest(tools) ? ShellEntry::ShowMainMenu : ShellEntry::ReadMainSelection;
    }
    case 3:
        switch (printMemoryPack(console, *program.printer, program.packFolder, program.pack)) {
        case PrintoutEnd::PrinterNotReady: return ShellEntry::ReadMainSelection;
        case PrintoutEnd::NoPackChosen: return ShellEntry::ShowMainMenu;
        case PrintoutEnd::Printed: break;
        }
        discardProgramState(program);
        initialiseProgram(program);
        return ShellEntry::EnterMainMenu;
    case 4:
        // The editor works on the pack files themselves: nothing loaded before stays.
        discardProgramState(program);
        enterPackEditor(console, program.packFolder, program.bible,
                        [&](const ScriptureCard& before, const ScriptureCard& after) {
                            program.progress.cardEdited(before, after);
                        });
        initialiseProgram(program);
        return ShellEntry::EnterMainMenu;
    case 5: console.clearScreen(); return showInstructions(console);
    case 6: return ShellEntry::RunExitSequence;
    default: refusalTone(console); return ShellEntry::ReadMainSelection;
    }
}

}  // namespace corvalin
