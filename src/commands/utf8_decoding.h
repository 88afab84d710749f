#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvalin {

// The characters of a UTF-8 text, or nothing when it is not valid UTF-8: a stray or missing
// continuation byte, an overlong form, a surrogate or a value past U+10FFFF.
std::optional<std::u32string> decodeUtf8(std::string_view text);

}  // namespace corvalin
