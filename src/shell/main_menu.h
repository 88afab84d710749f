#pragma once

#include "shell/program.h"

namespace corvalin {

// The menu from its beginning, with its resets: new seed, pack file closed, exit key armed.
ShellEntry enterMainMenu(Program& program);
// Draws the whole menu, then reads a selection.
ShellEntry showMainMenu(TextConsole& console);
// Redraws the outer frame and the prompt, reads a key and hands over to the chosen feature.
ShellEntry readMainSelection(Program& program);

}  // namespace corvalin
