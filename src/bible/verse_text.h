#pragma once

#include <string_view>

#include "packs/pack_characters.h"

namespace corvalin {

// A verse's plain text as a pack holds it: code page 437, each run of blanks and line breaks
// one blank, none at either end, paragraph marks left out; or the first reason it cannot be.
Result<std::string> packVerseText(std::string_view utf8);

}  // namespace corvalin
