#include "bible/verse_text.h"

#include <optional>

#include "console/code_page_437.h"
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

// The letters of U+00C0 to U+017F without their marks; "?" where there is no one plain letter.
constexpr char32_t kFirstMarked = U'\u00C0';
constexpr std::u32string_view kPlainLetters =
    U"AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"
    U"AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNnn??OoOoOo??RrRrRrSsSsSsSs"
    U"TtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// The plain letter for a marked Latin letter, when there is one.
std::optional<char32_t> plainLetter(char32_t character) {
    if (character < kFirstMarked || character - kFirstMarked >= kPlainLetters.size()) return std::nullopt;
    const char32_t plain = kPlainLetters[character - kFirstMarked];
    if (plain == U'?') return std::nullopt;
    return plain;
}

}  // namespace

Result<PackedVerseText> packVerseText(std::string_view utf8) {
    const auto decoded = decodeUtf8(utf8);
    if (!decoded) return Failure::saying(FailureKind::NotUnderstood, "the text is not valid UTF-8");
    std::u32string text;
    std::size_t plainLetters = 0;
    for (const char32_t character : *decoded) {
        if (character == kParagraphMark) continue;
        const std::optional<char32_t> plain =
            unicodeToCp437(character) ? std::nullopt : plainLetter(character);
        if (plain) ++plainLetters;
        text += isBlank(character) ? U' ' : plain.value_or(character);
    }
    // Wide blanks become blanks here, so blanks are collapsed only after.
    Result<std::string> packed = packTextFromUnicode(text);
    if (!packed) return packed.failure();
    return PackedVerseText{collapsedBlanks(*packed), plainLetters};
}

}  // namespace corvalin
