#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bible/bible_source.h"

namespace corvalin {

// What to do when no Bible is installed, for the user.
inline constexpr const char* noBibleInstalled =
    "no Bible is installed: install one, for example the King James Version with sudo apt install "
    "sword-text-kjv (SWORD_PATH may name a folder of SWORD modules)";

struct BibleChoice {
    BibleModule bible;
    std::optional<std::string> problem;  // why no Bible was chosen
};

// The Bible that `wanted` names by its name or its abbreviation, in any case. When nothing is
// wanted: the King James Version when it is installed, else the first English Bible, else the
// first Bible.
BibleChoice chooseBible(std::span<const BibleModule> installed, std::string_view wanted);

}  // namespace corvalin
