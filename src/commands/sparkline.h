#pragma once

#include <span>
#include <string>

namespace corvalin {

// Counts as a row of bars, one character each, the highest count the full height: the eight
// block characters in UTF-8, or ".:-=+*#@" where the locale has no UTF-8. A zero is a blank,
// and any other count at least the lowest bar, so that no day with reviews looks empty.
std::string sparkline(std::span<const int> counts, bool utf8);

// Whether this run's locale writes UTF-8.
bool localeIsUtf8();

}  // namespace corvalin
