#include "console/line_wrapping.h"

#include <algorithm>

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

std::vector<std::string> wrapForScreen(std::string_view line, std::size_t width) {
    line = line.substr(0, line.find_last_not_of(' ') + 1);
    std::vector<std::string> lines;
    while (line.size() > width) {
        std::size_t end = line.rfind(' ', width);
        std::size_t next = end;
        if (end == std::string_view::npos || line.find_last_not_of(' ', end) == std::string_view::npos) {
            end = next = width;
        } else {
            end = line.find_last_not_of(' ', end) + 1;
        }
        lines.emplace_back(line.substr(0, end));
        line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ', next)));
    }
    lines.emplace_back(line);
    return lines;
}

}  // namespace corvalin
