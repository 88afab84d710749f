#pragma once

#include <optional>

#include "console/key.h"

namespace corvalin {

// The byte that asks for the exit like F1, for terminals that keep F1 for themselves (Ctrl-Q).
inline constexpr char32_t exitKeyAlias = 0x11;

// One input event of the terminal as the console's key: a typed character (Unicode), or a
// curses key code. Events with no console key (mouse, unknown codes) give nothing.
std::optional<Key> translateCharacter(char32_t character);
std::optional<Key> translateKeyCode(int cursesKeyCode);

}  // namespace corvalin
