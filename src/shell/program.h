#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "console/key.h"
#include "console/text_console.h"
#include "drill/drill_state.h"
#include "packs/pak_file.h"
#include "packs/verse_store.h"
#include "print/printer.h"

namespace corvalin {

// Which main-menu feature is under way.
enum class MenuMode { Drill, Print, Retest };

// The shell's entries through which every feature comes back.
enum class ShellEntry { EnterMainMenu, ShowMainMenu, ReadMainSelection, RunExitSequence };

// Everything the program keeps while it runs; features receive it by reference.
struct Program {
    explicit Program(TextConsole& console) : console(console) {}

    TextConsole& console;
    MenuMode menuMode = MenuMode::Drill;
    std::optional<Key> selectionKey;  // the key of the last standard prompt

    VerseStore store;
    PakFile packFile;      // the pack chosen for a drill or a printout
    std::string packName;  // as typed, code page 437
    DrillState drill;
    std::unique_ptr<Printer> printer;

    std::mt19937 random;
    // The seconds (0-59) of the time of day; tests give a fixed value.
    std::function<unsigned()> secondsOfDay;

    // A uniform random number in [0, 1).
    double drawRandom() { return static_cast<double>(random()) / 4294967296.0; }
};

// Closes every open file, stops any tone and drops all that the features keep.
void discardProgramState(Program& program);
// The start-up without the title screen.
void initialiseProgram(Program& program);

}  // namespace corvalin
