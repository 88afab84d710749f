#pragma once

#include <string>
#include <string_view>

namespace corvalin {

// A text from a file (a journal, the log, a pack's name, a Bible module) as it may be written to
// a terminal: every control character (C0, DEL, C1) and every byte that is no valid UTF-8 is
// written as \xHH (a C1 control as \u00HH), so that no text can move the cursor, retitle the
// window or clear the screen. Other characters stay as they are.
std::string visibleText(std::string_view text);

}  // namespace corvalin
