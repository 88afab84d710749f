#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "bible/bible_library.h"
#include "console/text_console.h"
#include "packs/pak_file.h"
#include "packs/verse_store.h"
#include "progress/progress_keeper.h"
#include "ui/printer.h"

namespace corvalin {

// The shell's entries through which every feature comes back.
enum class ShellEntry { EnterMainMenu, ShowMainMenu, ReadMainSelection, RunExitSequence };

enum class DrillDirection : std::int16_t { ReferenceToVerse = 1, VerseToReference = 2 };

// The drill's counters, which outlive the drill until the next one: the menu after it, and the
// retest of its missed cards, find them as it left them. All zero after the state is discarded.
struct DrillState {
    DrillDirection direction = DrillDirection::ReferenceToVerse;
    std::int16_t refToVerseLeft = 0;
    std::int16_t verseToRefLeft = 0;
    std::int16_t askedCount = 0;
    std::int16_t correctCount = 0;
    std::int16_t missedRefToVerseLeft = 0;
    std::int16_t missedVerseToRefLeft = 0;
    bool typed = false;  // the answers are typed and checked (corvalin drill --type)
};

// What lives across the features while the program runs: the console, the loaded pack with its
// statuses and the drill's counters, the printer, the Bible, the review log, the random
// generator and the clock.
struct Program {
    explicit Program(TextConsole& console) : console(console) {}

    TextConsole& console;
    VerseStore store;
    PakFile packFile;      // the pack chosen for a drill or a printout, until the menu's resets
    std::string packName;  // as typed, code page 437
    DrillState drill;
    std::unique_ptr<Printer> printer;
    BibleLibrary bible;       // loads nothing before the first look-up
    ProgressKeeper progress;  // opens nothing before the first drill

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
