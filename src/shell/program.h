#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "bible/bible_library.h"
#include "console/text_console.h"
#include "drill/drill_session.h"
#include "drill/practice_plan.h"
#include "drill/random_draw.h"
#include "packs/loaded_pack.h"
#include "progress/keeper/progress_keeper.h"
#include "ui/printer.h"

namespace corvalin {

// The shell's entries through which every feature comes back.
enum class ShellEntry { EnterMainMenu, ShowMainMenu, ReadMainSelection, RunExitSequence };

// What lives across the features while the full-screen program runs. Only the shell sees it
// whole: each feature is handed the parts it uses.
struct Program {
    Program(TextConsole& console, std::filesystem::path packFolder)
        : console(console), packFolder(std::move(packFolder)) {}

    TextConsole& console;
    std::filesystem::path packFolder;  // where the prompts list and open packs
    LoadedPack pack;                   // chosen for a drill or a printout, until the menu's resets
    DrillSession drill;                // the latest drill, for the retest
    std::unique_ptr<Printer> printer;
    BibleLibrary bible;       // loads nothing before the first look-up
    ProgressKeeper progress;  // the review log, opened when something first reads or grades
    CardDraws draws;
    int newPerDay = 5;  // new cards a day's practice teaches
    // What the main menu's row 24 offers for today, once worked out for the menu on the screen.
    std::optional<std::optional<PracticeCount>> todayOffer;
    // The seconds (0-59) of the time of day, which seed the draws; tests give a fixed value.
    std::function<unsigned()> secondsOfDay;

    DrillTools drillTools() { return {console, pack, drill, draws, progress, bible}; }
};

// Closes every open file, stops any tone and drops the loaded pack and the drill.
void discardProgramState(Program& program);
// The start-up without the title screen.
void initialiseProgram(Program& program);
// The resets of the main menu's entry: new seed, pack file closed, exit key armed.
void resetForMainMenu(Program& program);

}  // namespace corvalin
