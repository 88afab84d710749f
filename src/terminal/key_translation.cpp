#include "terminal/key_translation.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <utility>

#include "console/code_page_437.h"

namespace corvalin {
namespace {

const auto& keyCodeTable() {
    static const std::array<std::pair<int, Key>, 22> table = {{
        {KEY_F(1), keys::f1},
        {KEY_F(2), keys::function(2)},
        {KEY_F(3), keys::function(3)},
        {KEY_F(4), keys::function(4)},
        {KEY_F(5), keys::function(5)},
        {KEY_F(6), keys::function(6)},
        {KEY_F(7), keys::function(7)},
        {KEY_F(8), keys::function(8)},
        {KEY_F(9), keys::function(9)},
        {KEY_F(10), keys::function(10)},
        {KEY_LEFT, keys::left},
        {KEY_RIGHT, keys::right},
        {KEY_UP, keys::up},
        {KEY_DOWN, keys::down},
        {KEY_PPAGE, keys::pageUp},
        {KEY_NPAGE, keys::pageDown},
        {KEY_HOME, keys::home},
        {KEY_END, keys::end},
        {KEY_IC, keys::insert},
        {KEY_DC, keys::deleteKey},
        {KEY_BACKSPACE, keys::backspace},
        {KEY_ENTER, keys::enter},
    }};
    return table;
}

}  // namespace

std::optional<Key> translateCharacter(char32_t character) {
    switch (character) {
    case exitKeyAlias: return keys::f1;
    case U'\n': return keys::enter;     // some terminals send a line feed for Enter
    case 0x7F: return keys::backspace;  // the Backspace key of most terminals
    case 0: return std::nullopt;
    default: break;
    }
    if (character < 0x80) return Key::character(static_cast<std::uint8_t>(character));
    if (auto byte = unicodeToCp437(character)) return Key::character(*byte);
    return std::nullopt;
}

std::optional<Key> translateKeyCode(int cursesKeyCode) {
    const auto& table = keyCodeTable();
    auto found = std::find_if(table.begin(), table.end(),
                              [&](const auto& entry) { return entry.first == cursesKeyCode; });
    if (found == table.end()) return std::nullopt;
    return found->second;
}

}  // namespace corvalin
