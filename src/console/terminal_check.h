#pragma once

#include <optional>
#include <string>

namespace corvalin {

// Why the terminal that TERM names cannot show the full-screen program (it is unknown, or it
// cannot move the cursor, as TERM=dumb), in a sentence for standard error; nothing when it can.
std::optional<std::string> whyTerminalIsUnusable();

}  // namespace corvalin
