#include "console/visible_text.h"

#include <cstdio>

#include "console/utf8.h"

namespace corvalin {
namespace {

void appendEscape(std::string& out, const char* form, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, form, value);
    out += escape;
}

}  // namespace

std::string visibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> character = decodeUtf8Character(text, at);
        if (!character) {
            appendEscape(out, "\\x%02x", static_cast<unsigned char>(text[at++]));
        } else if (*character < 0x20 || *character == 0x7F) {
            appendEscape(out, "\\x%02x", static_cast<unsigned>(*character));
        } else if (*character >= 0x80 && *character < 0xA0) {
            appendEscape(out, "\\u%04x", static_cast<unsigned>(*character));
        } else {
            out.append(text.substr(start, at - start));
        }
    }
    return out;
}

}  // namespace corvalin
