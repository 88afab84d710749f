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

}  // namespace corvalin
