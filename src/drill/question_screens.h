#pragma once

#include <array>
#include <string>

#include "packs/scripture_card.h"
#include "shell/program.h"

namespace corvalin {

// The texts of a card as the question screens show them: the 15-byte reference and the six
// 71-byte line fields (separator first). A drill passes a card of the verse store, a retest
// its copy in a retest list.
struct CardTexts {
    const std::string& reference;
    const std::array<std::string, ScriptureCard::lineCount>& lineFields;
};

// The question in the drill's direction, the prompt, and the wait for any key.
void showQuestion(Program& program, const CardTexts& card);
// The grading frame and menu, and the answer.
void revealAnswer(Program& program, const CardTexts& card);
// Waits for "1", "2" or "3" and returns it; every other key is ignored.
char readGrade(Program& program);
// The VERSES LEFT counter on row 3.
void showVersesLeft(Program& program, std::int16_t left);

}  // namespace corvalin
