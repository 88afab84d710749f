#pragma once

// The verse the typing benchmarks type: six lines of 70 characters.

#include <array>
#include <string>

namespace corvalin::bench {

inline std::array<std::string, 6> fullVerse() {
    std::string text;
    while (text.size() < 6 * 70) text += "and the Lord said unto the righteous ";
    std::array<std::string, 6> lines;
    for (std::size_t line = 0; line < lines.size(); ++line) lines[line] = text.substr(line * 70, 70);
    return lines;
}

}  // namespace corvalin::bench
