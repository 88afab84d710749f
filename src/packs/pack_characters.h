#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace corvalin {

// Characters of code page 437 stand for themselves. Punctuation the code page lacks becomes
// its nearest plain form (curly quotes straight, dashes "-" or "--", an ellipsis "...", wide
// blanks a blank), because verses copied from web pages and word processors are full of it.
// Refused: the separator "\", control characters, characters whose only code page form is a
// control code, and everything else the code page has no form for: a line of text as a pack
// holds it (code page 437), or the first reason why it cannot be (NotUnderstood).
Result<std::string> packTextFromUnicode(std::u32string_view text);

}  // namespace corvalin
