#include "terminal/key_translation.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace corvalin {
namespace {

TEST(KeyTranslation, Characters) {
    const struct {
        char32_t input;
        std::optional<Key> key;
    } cases[] = {
        {U'a', Key::character('a')},
        {U'7', Key::character('7')},
        {U'\r', keys::enter},
        {U'\n', keys::enter},
        {U'\x08', keys::backspace},
        {U'\x7F', keys::backspace},
        {U'\x1B', keys::escape},
        {U'\x11', keys::f1},
        {U'\u00E9', Key::character(0x82)},
        {U'\u2302', Key::character(0x7F)},
        {U'\u4E2D', std::nullopt},
        {U'\0', std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(translateCharacter(c.input), c.key) << uint32_t(c.input);
}

TEST(KeyTranslation, KeyCodes) {
    const struct {
        int code;
        std::optional<Key> key;
    } cases[] = {
        {KEY_F(1), keys::f1},
        {KEY_F(10), Key::extended('D')},
        {KEY_LEFT, Key::extended('K')},
        {KEY_RIGHT, keys::right},
        {KEY_UP, Key::extended('H')},
        {KEY_DOWN, Key::extended('P')},
        {KEY_PPAGE, Key::extended('I')},
        {KEY_NPAGE, Key::extended('Q')},
        {KEY_BACKSPACE, keys::backspace},
        {KEY_ENTER, keys::enter},
        {KEY_MOUSE, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(translateKeyCode(c.code), c.key) << c.code;
}

TEST(KeyTranslation, ExtendedKeysAreTwoCharactersAndCountAsZero) {
    EXPECT_EQ(keys::pageDown.text(), std::string("\0Q", 2));
    EXPECT_EQ(keys::pageDown.digitValue(), 0);
    EXPECT_EQ(Key::character('7').digitValue(), 7);
    EXPECT_EQ(Key::character('A').digitValue(), 0);
}

}  // namespace
}  // namespace corvalin
