/*
 * Turns any text into one field free of tabs and line ends and back again, and splits a line into
 * its fields; a line must be split before its fields are unescaped, since an unescaped field may
 * hold tabs of its own.
 */
#include "progress/fsrs/tab_text.h"

namespace corvalin {

namespace {

constexpr std::string_view kEscaped = "\\\t\n\r";

}  // namespace

// A journal of a million grades is read and written a field at a time: the text between the
// characters to escape is copied whole.
std::string escapedField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t start = 0;;) {
        const std::size_t special = text.find_first_of(kEscaped, start);
        // With nothing left to escape, special is npos and substr cuts the overlong length to what
        // remains, so this append copies the tail too.
        out.append(text.substr(start, special - start));
        if (special == std::string_view::npos) return out;
        switch (text[special]) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        default: out += "\\r"; break;
        }
        start = special + 1;
    }
}

std::optional<std::string> unescapedField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t start = 0;;) {
        const std::size_t escape = text.find('\\', start);
        out.append(text.substr(start, escape - start));
        if (escape == std::string_view::npos) return out;
        // Checked before the next character is read: a backslash at the very end has none.
        if (escape + 1 == text.size()) return std::nullopt;
        switch (text[escape + 1]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
        start = escape + 2;
    }
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> found;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // An empty line gives one empty field, and "a", two tabs, "b" gives three. The views point
        // into the line, which must outlive them.
        found.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return found;
        start = tab + 1;
    }
}

}  // namespace corvalin
