#pragma once

#include <cstdint>

namespace corvalin {

// How a terminal without UTF-8 draws a code page 437 byte: ASCII as it is, frame and block
// characters from the terminal's line-drawing set, anything else as a stand-in.
struct NarrowGlyph {
    enum class Kind { Ascii, LineDrawing, Unavailable } kind;
    char value;  // the ASCII character, or the line-drawing set's character (VT100 letters)
};

NarrowGlyph narrowGlyphFor(std::uint8_t cp437Byte);

}  // namespace corvalin
