#include "console/code_page_437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/utf8.h"

namespace corvalin {
namespace {

// clang-format off
constexpr std::array<char32_t, 256> kToUnicode = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

// Unicode to byte, sorted by character for binary search. Byte 0 is left out: a typed or
// imported blank is always 0x20.
const std::array<std::pair<char32_t, std::uint8_t>, 255>& reverseTable() {
    static const auto table = [] {
        std::array<std::pair<char32_t, std::uint8_t>, 255> entries{};
        for (int byte = 1; byte < 256; ++byte) {
            entries[byte - 1] = {kToUnicode[byte], static_cast<std::uint8_t>(byte)};
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }();
    return table;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) { return kToUnicode[byte]; }

std::optional<std::uint8_t> unicodeToCp437(char32_t character) {
    const auto& table = reverseTable();
    auto found = std::lower_bound(table.begin(), table.end(), std::pair{character, std::uint8_t{0}});
    if (found == table.end() || found->first != character) return std::nullopt;
    return found->second;
}

std::string cp437ToUtf8(std::string_view cp437Bytes) {
    std::string out;
    out.reserve(cp437Bytes.size());
    appendCp437AsUtf8(out, cp437Bytes);
    return out;
}

void appendCp437AsUtf8(std::string& out, std::string_view cp437Bytes) {
    // Printable ASCII, most of a verse, is itself in both: copied a run at a time.
    const auto isAscii = [](char byte) { return byte >= ' ' && byte <= '~'; };
    for (auto at = cp437Bytes.begin(); at != cp437Bytes.end();) {
        const auto other = std::find_if_not(at, cp437Bytes.end(), isAscii);
        out.append(at, other);
        if (other == cp437Bytes.end()) break;
        appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(*other)));
        at = other + 1;
    }
}

std::string displayName(std::string_view fileSystemName) {
    std::string shown;
    for (std::size_t at = 0; at < fileSystemName.size();) {
        // A byte that does not start a valid character is shown as one unknown character.
        const std::optional<char32_t> c = decodeUtf8Character(fileSystemName, at);
        if (!c) ++at;
        const auto byte = c && *c >= 0x20 ? unicodeToCp437(*c) : std::nullopt;
        shown += byte ? static_cast<char>(*byte) : '?';
    }
    return shown;
}

}  // namespace corvalin
