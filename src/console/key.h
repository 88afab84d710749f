#pragma once

#include <cstdint>
#include <string>

namespace corvalin {

// One key as the console delivers it: a character (code 1-255, code page 437), or an
// extended key, which is code 0 followed by its scan-code character.
class Key {
public:
    static constexpr Key character(std::uint8_t code) { return Key(code, 0); }
    static constexpr Key extended(char scanCode) { return Key(0, static_cast<std::uint8_t>(scanCode)); }

    constexpr bool isExtended() const { return code_ == 0; }
    // The first character of the key's text: the character, or 0 for an extended key.
    constexpr std::uint8_t code() const { return code_; }
    constexpr char scanCode() const { return static_cast<char>(scan_); }
    // The key as text of one or two characters, as a prompt stores it.
    std::string text() const {
        return isExtended() ? std::string{'\0', scanCode()} : std::string(1, static_cast<char>(code_));
    }
    // The key read as a number: the digit's value, 0 for every other key.
    constexpr int digitValue() const { return code_ >= '0' && code_ <= '9' ? code_ - '0' : 0; }

    constexpr bool operator==(const Key&) const = default;

private:
    constexpr Key(std::uint8_t code, std::uint8_t scan) : code_(code), scan_(scan) {}
    std::uint8_t code_;
    std::uint8_t scan_;
};

namespace keys {
inline constexpr Key enter = Key::character(13);
inline constexpr Key escape = Key::character(27);
inline constexpr Key backspace = Key::character(8);
inline constexpr Key tab = Key::character(9);
inline constexpr Key f1 = Key::extended(';');
inline constexpr Key left = Key::extended('K');
inline constexpr Key right = Key::extended('M');
inline constexpr Key up = Key::extended('H');
inline constexpr Key down = Key::extended('P');
inline constexpr Key pageUp = Key::extended('I');
inline constexpr Key pageDown = Key::extended('Q');
inline constexpr Key home = Key::extended('G');
inline constexpr Key end = Key::extended('O');
inline constexpr Key insert = Key::extended('R');
inline constexpr Key deleteKey = Key::extended('S');
// F2 to F10 follow F1 in the scan codes.
constexpr Key function(int n) { return Key::extended(static_cast<char>(';' + n - 1)); }
}  // namespace keys

}  // namespace corvalin
