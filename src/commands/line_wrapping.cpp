#include "commands/line_wrapping.h"

namespace corvalin {

std::optional<std::vector<std::string>> wrapAtBlanks(std::string_view line, std::size_t width) {
    line = line.substr(0, line.find_last_not_of(' ') + 1);
    std::vector<std::string> lines;
    while (line.size() > width) {
        // A blank just past the width still lets the first `width` bytes stand as a line.
        const std::size_t blank = line.rfind(' ', width);
        if (blank == std::string_view::npos) return std::nullopt;
        const std::size_t end = line.find_last_not_of(' ', blank) + 1;
        if (end == 0) return std::nullopt;
        lines.emplace_back(line.substr(0, end));
        line.remove_prefix(line.find_first_not_of(' ', blank));
    }
    lines.emplace_back(line);
    return lines;
}

}  // namespace corvalin
