#include "commands/anki_deck_name.h"

#include <algorithm>

#include "console/utf8.h"
#include "console/visible_text.h"
#include "packs/pack_folder.h"

namespace corvalin {
namespace {

// What Anki drops at either end of a deck's name: white space and colons.
bool droppedAtTheEnds(char32_t c) {
    return c == U':' || c == U' ' || c == U'\u00A0' || c == U'\u1680' || (c >= U'\u2000' && c <= U'\u200A') ||
           c == U'\u2028' || c == U'\u2029' || c == U'\u202F' || c == U'\u205F' || c == U'\u3000';
}

// A name as the header line can hold it and Anki keeps it.
std::string headerName(std::string_view name) {
    // Every control character and stray byte is escaped, so what remains is sound UTF-8.
    const std::u32string characters = decodeUtf8(visibleText(name)).value_or(U"");
    std::u32string kept;
    for (const char32_t c : characters) {
        if (c == U':' && !kept.empty() && kept.back() == U':') kept += U' ';
        kept += c;
    }
    const auto first = std::ranges::find_if_not(kept, droppedAtTheEnds);
    const auto last = std::ranges::find_if_not(kept.rbegin(), kept.rend(), droppedAtTheEnds).base();
    std::string utf8;
    for (auto c = first; c < last; ++c) appendUtf8(utf8, *c);
    return utf8;
}

// Neither empty nor a whole number, which Anki would take for a deck's id.
bool isADeckName(std::string_view name) {
    if (name.empty()) return false;
    const std::string_view digits = name.substr(name.starts_with('+') || name.starts_with('-') ? 1 : 0);
    return digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string ankiDeckName(std::string_view packPath) {
    const std::string_view file = packPath.substr(packPath.rfind('/') + 1);
    if (hasPackExtension(file)) {
        std::string withoutExtension = headerName(file.substr(0, file.size() - 4));
        if (isADeckName(withoutExtension)) return withoutExtension;
    }
    const std::string whole = headerName(file);
    return isADeckName(whole) ? whole : headerName("corvalin " + std::string(file));
}

}  // namespace corvalin
