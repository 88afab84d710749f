#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvalin {

// One character as UTF-8.
std::string utf8Encode(char32_t character);

// The same, added to the end of `out`: no string of its own for each character of a long text.
void appendUtf8(std::string& out, char32_t character);

// The character that starts at `at`, which then moves past it; nothing, with `at` left where
// it was, when the bytes there are not valid UTF-8 (a stray or missing continuation byte, an
// overlong form, a surrogate or a value past U+10FFFF).
std::optional<char32_t> decodeUtf8Character(std::string_view text, std::size_t& at);

// Whether the text is valid UTF-8 from end to end.
bool isUtf8(std::string_view text);

// The characters of a UTF-8 text, or nothing when it is not valid UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view text);

}  // namespace corvalin
