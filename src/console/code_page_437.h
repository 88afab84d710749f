#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvalin {

// The Unicode character that each code page 437 byte shows, with the glyphs of the
// control range (0x01-0x1F, 0x7F) that a PC screen draws. 0x00 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte for a typed or imported character, if the code page has it.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// Code page 437 text as UTF-8, for printing and exporting.
std::string cp437ToUtf8(std::string_view cp437Bytes);
// The same at the end of `out`.
void appendCp437AsUtf8(std::string& out, std::string_view cp437Bytes);

// A file system name (UTF-8) as code page 437 text, for the screen: what the code page lacks,
// and every byte that is no valid UTF-8, shows as "?".
std::string displayName(std::string_view fileSystemName);

}  // namespace corvalin
