#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvalin {

// Text in HTML that shows it as it is: "<", ">" and "&" written as "&lt;", "&gt;" and "&amp;".
std::string htmlEscaped(std::string_view text);

// The text that HTML written so shows: those three entities are characters again. Anything else,
// another entity or a tag, stays as it stands.
std::string htmlUnescaped(std::string_view html);

// Lines as one field of HTML: each escaped, with "<br>" between them, so that an empty line
// shows as one.
std::string htmlOfLines(std::span<const std::string> lines);

// The lines of such a field, split at each "<br>" (in any case, "<br/>" and "<br />" too), each
// unescaped. A line end in the HTML itself is a blank, as HTML shows it.
std::vector<std::string> linesOfHtml(std::string_view html);

}  // namespace corvalin
