#pragma once

#include <cstdint>

namespace corvalin {

// The sixteen colours of a PC text screen, by their numbers; backgrounds use the first eight.
enum class Colour : std::uint8_t {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGrey,
    DarkGrey,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White,
};

constexpr int colourNumber(Colour colour) { return static_cast<int>(colour); }

// The colours a piece of a screen is drawn in.
struct Style {
    Colour foreground;
    Colour background;
};

// Almost everything is drawn yellow on black.
inline constexpr Style kScreenStyle{Colour::Yellow, Colour::Black};

}  // namespace corvalin
