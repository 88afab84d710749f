#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvalin {

// Breaks a line at blanks into lines of at most `width` bytes, each as long as it can be. The
// blanks at a break and at the end are dropped; blanks leading the line are kept. Nothing when
// a word is longer than `width`, since cutting it would change the text.
std::optional<std::vector<std::string>> wrapAtBlanks(std::string_view line, std::size_t width);

// The same for a message on the screen, which must always fit: a word longer than `width` is
// cut where the line ends.
std::vector<std::string> wrapForScreen(std::string_view line, std::size_t width);

}  // namespace corvalin
