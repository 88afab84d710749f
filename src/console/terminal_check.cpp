#include "console/terminal_check.h"

#include <curses.h>
#include <term.h>  // alone in this file: its macros (lines, columns, ...) clash with ordinary names
#include <unistd.h>

#include <cstdlib>

namespace corvalin {

std::optional<std::string> whyTerminalIsUnusable() {
    const char* type = std::getenv("TERM");
    const std::string named = type == nullptr || *type == '\0' ? "TERM is not set" : std::string("TERM=") + type;
    int error = 0;
    TERMINAL* description = nullptr;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        return "the terminal type is not known here (" + named + ")";
    }
    description = cur_term;
    const char* moveCursor = tigetstr("cup");
    const bool moves = moveCursor != nullptr && moveCursor != reinterpret_cast<char*>(-1);
    del_curterm(description);
    if (!moves) return "this terminal (" + named + ") cannot move the cursor, which the full-screen program needs";
    return std::nullopt;
}

}  // namespace corvalin
