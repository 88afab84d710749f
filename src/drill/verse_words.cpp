#include "drill/verse_words.h"

#include <algorithm>
#include <string_view>

namespace corvalin {
namespace {

bool isAsciiLetterOrDigit(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Code page 437 keeps its accented letters at 0x80 to 0xA5: a word may begin with one.
bool isLetterOrDigit(std::uint8_t c) { return isAsciiLetterOrDigit(c) || (c >= 0x80 && c <= 0xA5); }

std::uint8_t lowerCase(std::uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

std::uint8_t keyOf(std::string_view word) {
    for (const char c : word) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (isLetterOrDigit(byte)) return lowerCase(byte);
    }
    return 0;
}

}  // namespace

std::vector<VerseWord> verseWords(const std::array<std::string, ScriptureCard::lineCount>& lineFields) {
    std::vector<VerseWord> words;
    for (std::size_t line = 0; line < lineFields.size(); ++line) {
        const std::string_view text = shownLineText(lineFields[line]);
        std::size_t start = text.find_first_not_of(' ');
        while (start != std::string_view::npos) {
            const std::size_t end = std::min(text.find(' ', start), text.size());
            const std::string_view word = text.substr(start, end - start);
            words.push_back({line, start, std::string(word), keyOf(word)});
            start = text.find_first_not_of(' ', end);
        }
    }
    return words;
}

bool typesWord(const VerseWord& word, Key key) {
    return !key.isExtended() && word.key != 0 && lowerCase(key.code()) == word.key;
}

}  // namespace corvalin
