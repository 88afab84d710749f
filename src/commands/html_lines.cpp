#include "commands/html_lines.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <utility>

namespace corvalin {
namespace {

constexpr std::array<std::pair<char, std::string_view>, 3> kEntities = {
    {{'<', "&lt;"}, {'>', "&gt;"}, {'&', "&amp;"}}};

constexpr std::array<std::string_view, 3> kLineBreaks = {"<br>", "<br/>", "<br />"};

// The length of the line break that `html` begins with, or 0.
std::size_t lineBreakAt(std::string_view html) {
    for (const std::string_view lineBreak : kLineBreaks) {
        if (html.size() >= lineBreak.size() &&
            ::strncasecmp(html.data(), lineBreak.data(), lineBreak.size()) == 0)
            return lineBreak.size();
    }
    return 0;
}

}  // namespace

std::string htmlEscaped(std::string_view text) {
    std::string html;
    html.reserve(text.size());
    for (const char c : text) {
        const auto entity = std::ranges::find(kEntities, c, &std::pair<char, std::string_view>::first);
        if (entity == kEntities.end()) {
            html += c;
        } else {
            html += entity->second;
        }
    }
    return html;
}

std::string htmlUnescaped(std::string_view html) {
    std::string text;
    text.reserve(html.size());
    while (!html.empty()) {
        const auto entity = std::ranges::find_if(
            kEntities,
            [&](const std::pair<char, std::string_view>& each) { return html.starts_with(each.second); });
        if (entity == kEntities.end()) {
            text += html.front();
            html.remove_prefix(1);
        } else {
            text += entity->first;
            html.remove_prefix(entity->second.size());
        }
    }
    return text;
}

std::string htmlOfLines(std::span<const std::string> lines) {
    std::string html;
    for (std::size_t i = 0; i < lines.size(); ++i) html += (i > 0 ? "<br>" : "") + htmlEscaped(lines[i]);
    return html;
}

std::vector<std::string> linesOfHtml(std::string_view html) {
    std::vector<std::string> lines(1);
    while (!html.empty()) {
        if (const std::size_t lineBreak = lineBreakAt(html)) {
            lines.emplace_back();
            html.remove_prefix(lineBreak);
        } else {
            lines.back() += html.front() == '\n' || html.front() == '\r' ? ' ' : html.front();
            html.remove_prefix(1);
        }
    }
    for (std::string& line : lines) line = htmlUnescaped(line);
    return lines;
}

}  // namespace corvalin
