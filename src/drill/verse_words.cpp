#include "drill/verse_words.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace corvalin {
namespace {

bool isAsciiLetterOrDigit(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Code page 437 keeps its accented letters at 0x80 to 0xA5: a word may begin with one.
bool isLetterOrDigit(std::uint8_t c) { return isAsciiLetterOrDigit(c) || (c >= 0x80 && c <= 0xA5); }

// The accented capitals of code page 437 (Ç Ä Å É Æ Ö Ü Ñ) and their small letters.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 8> kAccentedCapitals = {{{0x80, 0x87},
                                                                                     {0x8E, 0x84},
                                                                                     {0x8F, 0x86},
                                                                                     {0x90, 0x82},
                                                                                     {0x92, 0x91},
                                                                                     {0x99, 0x94},
                                                                                     {0x9A, 0x81},
                                                                                     {0xA5, 0xA4}}};

std::uint8_t lowerCase(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
    for (const auto& [capital, small] : kAccentedCapitals) {
        if (c == capital) return small;
    }
    return c;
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
