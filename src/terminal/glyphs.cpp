#include "terminal/glyphs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/code_page_437.h"

namespace corvalin {
namespace {

// Frame and block characters and the VT100 line-drawing character that stands for each
// (j ┘, k ┐, l ┌, m └, n ┼, q ─, t ├, u ┤, v ┴, w ┬, x │, a checkerboard, 0 block).
constexpr std::array<std::pair<char32_t, char>, 46> kLineDrawing = {{
    {U'\u2500', 'q'}, {U'\u2502', 'x'}, {U'\u250C', 'l'}, {U'\u2510', 'k'}, {U'\u2514', 'm'},
    {U'\u2518', 'j'}, {U'\u251C', 't'}, {U'\u2524', 'u'}, {U'\u252C', 'w'}, {U'\u2534', 'v'},
    {U'\u253C', 'n'}, {U'\u2550', 'q'}, {U'\u2551', 'x'}, {U'\u2552', 'l'}, {U'\u2553', 'l'},
    {U'\u2554', 'l'}, {U'\u2555', 'k'}, {U'\u2556', 'k'}, {U'\u2557', 'k'}, {U'\u2558', 'm'},
    {U'\u2559', 'm'}, {U'\u255A', 'm'}, {U'\u255B', 'j'}, {U'\u255C', 'j'}, {U'\u255D', 'j'},
    {U'\u255E', 't'}, {U'\u255F', 't'}, {U'\u2560', 't'}, {U'\u2561', 'u'}, {U'\u2562', 'u'},
    {U'\u2563', 'u'}, {U'\u2564', 'w'}, {U'\u2565', 'w'}, {U'\u2566', 'w'}, {U'\u2567', 'v'},
    {U'\u2568', 'v'}, {U'\u2569', 'v'}, {U'\u256A', 'n'}, {U'\u256B', 'n'}, {U'\u256C', 'n'},
    {U'\u2580', '0'}, {U'\u2584', '0'}, {U'\u2588', '0'}, {U'\u2591', 'a'}, {U'\u2592', 'a'},
    {U'\u2593', 'a'},
}};

}  // namespace

NarrowGlyph narrowGlyphFor(std::uint8_t cp437Byte) {
    if (cp437Byte >= 0x20 && cp437Byte < 0x7F)
        return {NarrowGlyph::Kind::Ascii, static_cast<char>(cp437Byte)};
    if (cp437Byte == 0 || cp437Byte == 0xFF) return {NarrowGlyph::Kind::Ascii, ' '};
    const char32_t unicode = cp437ToUnicode(cp437Byte);
    auto found = std::lower_bound(kLineDrawing.begin(), kLineDrawing.end(), unicode,
                                  [](const auto& entry, char32_t c) { return entry.first < c; });
    if (found != kLineDrawing.end() && found->first == unicode)
        return {NarrowGlyph::Kind::LineDrawing, found->second};
    return {NarrowGlyph::Kind::Unavailable, '?'};
}

}  // namespace corvalin
