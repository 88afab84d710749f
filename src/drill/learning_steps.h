#pragma once

#include "drill/question_screens.h"

namespace corvalin {

// How learning a new card ended.
enum class Learning {
    Learned,    // typed from an empty frame without a slip: its first review is Good
    LeftNew,    // Escape: the card stays new, for another day
    TakenBack,  // Backspace that takes back, at any step: the grade before is taken back
};

// The steps by which a new verse is learned, on the drill's frame, reference to verse:
//  1. the whole verse with its reference, read aloud;
//  2. about a third of its words shown only by their first letter ("f__ G__ s_ l____");
//  3. two thirds of them so;
//  4. every word so;
//  5. the verse typed by the first letter of each word from an empty frame.
// The same words are hidden each time for a card. A slip at step 5 goes back to step 4; ? shows
// a hidden word at any step; Escape leaves the card new. Backspace does at every step what
// `backspace` says, at step 5 before the first word typed.
Learning learnCard(TextConsole& console, const QuestionView& view, const CardTexts& card,
                   Backspace backspace);

}  // namespace corvalin
