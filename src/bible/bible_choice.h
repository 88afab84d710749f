#pragma once

#include <span>
#include <string_view>

#include "base/result.h"
#include "bible/bible_source.h"

namespace corvalin {

// What to do when no Bible is installed, for the user.
inline constexpr const char* noBibleInstalled =
    "no Bible is installed: install one, for example the King James Version with sudo apt install "
    "sword-text-kjv (SWORD_PATH may name a folder of SWORD modules)";

// The Bible that `wanted` names by its name or its abbreviation, in any case. When nothing is
// wanted: the King James Version when it is installed, else the first English Bible, else the
// first Bible. Fails with NotInstalled when there is none, NotFound when none is so named.
Result<BibleModule> chooseBible(std::span<const BibleModule> installed, std::string_view wanted);

}  // namespace corvalin
