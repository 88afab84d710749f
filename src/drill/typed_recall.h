#pragma once

#include <cstdint>
#include <optional>

#include "bible/bible_library.h"
#include "drill/question_screens.h"

namespace corvalin {

// How typing a verse by the first letter of each word went.
struct VerseTyped {
    int right = 0;
    int slips = 0;           // wrong letters, words shown with ?, words given up
    bool gaveUp = false;     // Escape: the rest shown in red
    bool takenBack = false;  // Backspace that takes back, before any word: nothing typed
};

// The verse typed in the question frame by the first letter of each word, each key showing the
// next word in its place: in the drill's colour when right, light red when wrong, light cyan for
// ? (a hint), red for the words given up with Escape. Backspace before the first word does what
// `backspace` says; in a practice, once a word is typed, it is refused.
VerseTyped typeVerse(TextConsole& console, const CardTexts& card, Backspace backspace = Backspace::AnyKey);
// Whether the verse has a word to type: a card of blanks and punctuation has none.
bool hasWordsToType(const CardTexts& card);

// Asks a card as askUntilGraded does, with the answer typed instead of said: reference to verse,
// the first letter of each word, each key showing the next word in its place; verse to
// reference, the reference on one line. Then the grading menu with the rating the answer earns
// proposed in words, which Enter takes.
AskedCard askTyped(TextConsole& console, BibleLibrary& bible, const QuestionView& view, const CardTexts& card,
                   std::int16_t left, const Answered& answered, Backspace backspace = Backspace::AnyKey);

}  // namespace corvalin
