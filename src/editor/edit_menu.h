#pragma once

#include "ui/program.h"

namespace corvalin {

// Main-menu choice 4: drops everything the rest of the program had loaded and runs the edit
// menu, to which the catalogue, card entry and the browser come back. Its "RETURN To Main
// Program" initialises the program and goes on at the main menu.
ShellEntry enterPackEditor(Program& program);

}  // namespace corvalin
