#include "packs/pack_characters.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "console/code_page_437.h"
#include "console/utf8.h"
#include "packs/scripture_card.h"

namespace corvalin {
namespace {

// Sorted by character, for binary search.
constexpr std::array<std::pair<char32_t, std::string_view>, 31> kNearestForms = {{
    {U'\u2000', " "},   {U'\u2001', " "},  {U'\u2002', " "},  {U'\u2003', " "},  {U'\u2004', " "},
    {U'\u2005', " "},   {U'\u2006', " "},  {U'\u2007', " "},  {U'\u2008', " "},  {U'\u2009', " "},
    {U'\u200A', " "},   {U'\u2010', "-"},  {U'\u2011', "-"},  {U'\u2012', "-"},  {U'\u2013', "-"},
    {U'\u2014', "--"},  {U'\u2015', "--"}, {U'\u2018', "'"},  {U'\u2019', "'"},  {U'\u201A', "'"},
    {U'\u201B', "'"},   {U'\u201C', "\""}, {U'\u201D', "\""}, {U'\u201E', "\""}, {U'\u201F', "\""},
    {U'\u2026', "..."}, {U'\u202F', " "},  {U'\u2032', "'"},  {U'\u2033', "\""}, {U'\u205F', " "},
    {U'\u2212', "-"},
}};
static_assert(std::is_sorted(kNearestForms.begin(), kNearestForms.end()));

std::optional<std::string_view> nearestForm(char32_t character) {
    const auto found = std::lower_bound(kNearestForms.begin(), kNearestForms.end(), character,
                                        [](const auto& entry, char32_t c) { return entry.first < c; });
    if (found == kNearestForms.end() || found->first != character) return std::nullopt;
    return found->second;
}

bool isControlByte(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

std::string codePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

Failure refused(std::string why) { return Failure::saying(FailureKind::NotUnderstood, std::move(why)); }

std::string named(char32_t character) {
    return "character '" + utf8Encode(character) + "' (" + codePoint(character) + ")";
}

}  // namespace

Result<std::string> packTextFromUnicode(std::u32string_view text) {
    std::string bytes;
    for (const char32_t character : text) {
        if (character == static_cast<unsigned char>(ScriptureCard::lineSeparator)) {
            return refused("\"\\\" cannot be in a pack: it separates the lines of a card");
        }
        if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
            return refused("control character " + codePoint(character) + " cannot be in a pack");
        }
        if (const auto byte = unicodeToCp437(character)) {
            if (isControlByte(*byte)) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02X", *byte);
                return refused(named(character) + " would be the control code " + code + " in a pack");
            }
            bytes += static_cast<char>(*byte);
        } else if (const auto form = nearestForm(character)) {
            bytes += *form;
        } else {
            return refused(named(character) + " has no form in code page 437");
        }
    }
    return bytes;
}

}  // namespace corvalin
