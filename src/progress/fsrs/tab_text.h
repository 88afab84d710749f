#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Tab-separated text, as the lines of grades kept beside the log and the tables of reviews are
// written.

namespace corvalin {

// The text as one field: backslashes, tabs and line ends escaped as \\, \t, \n and \r.
std::string escapedField(std::string_view text);
// The text of such a field; nothing for one that cannot be.
std::optional<std::string> unescapedField(std::string_view text);

// The fields of a line, split at each tab.
std::vector<std::string_view> fieldsOf(std::string_view line);

// The number that the whole text is; nothing for any other text.
template <typename Number>
std::optional<Number> numberIn(std::string_view text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace corvalin
