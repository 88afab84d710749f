#include "bible/verse_text.h"

#include "console/utf8.h"

namespace corvalin {
namespace {

constexpr char32_t kParagraphMark = U'\u00B6';

// Blanks that code page 437 has no form for, or a form that would not break a line.
bool isBlank(char32_t character) {
    return character == U' ' || (character >= U'\t' && character <= U'\r') || character == U'\u00A0' ||
           character == U'\u2028' || character == U'\u2029';
}

// Runs of blanks as one blank, none at the ends.
std::string collapsedBlanks(std::string_view text) {
    std::string collapsed;
    for (const char c : text) {
        if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
        collapsed += c;
    }
    if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    return collapsed;
}

}  // namespace

Result<std::string> packVerseText(std::string_view utf8) {
    const auto decoded = decodeUtf8(utf8);
    if (!decoded) return Failure::saying(FailureKind::NotUnderstood, "the text is not valid UTF-8");
    std::u32string text;
    for (const char32_t character : *decoded) {
        if (character != kParagraphMark) text += isBlank(character) ? U' ' : character;
    }
    // Wide blanks become blanks here, so blanks are collapsed only after.
    Result<std::string> packed = packTextFromUnicode(text);
    if (!packed) return packed;
    return collapsedBlanks(*packed);
}

}  // namespace corvalin
