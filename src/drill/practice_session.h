#pragma once

#include "bible/bible_library.h"
#include "console/text_console.h"
#include "drill/practice_plan.h"
#include "progress/keeper/progress_keeper.h"
#include "progress/log/review.h"

namespace corvalin {

// How a practice asks: from the reference or from the verse, said or typed.
struct PracticeOptions {
    DrillDirection direction = DrillDirection::ReferenceToVerse;
    bool typed = false;
};

// What a practice works with.
struct PracticeTools {
    TextConsole& console;
    ProgressKeeper& progress;
    BibleLibrary& bible;
};

// Asks the practice's cards on the drill's frame until none is left or the user ends it with
// Escape: a card due is asked as in the drill, a new one is learned step by step; a card
// forgotten comes back later the same day. Row 1 names the pack of the card asked. Backspace at
// a question, a learning step or the end takes the last grade back, with its row of the log and
// row 3 as it stood; at a question or a step with no grade to take back, it rings the bell and
// changes nothing. The end screen tells what was done, how long it took, the days in a row with
// a review and when the next card falls due; the practice returns when a key leaves it.
void runPractice(PracticeTools tools, Practice& practice, const PracticeOptions& options);

}  // namespace corvalin
