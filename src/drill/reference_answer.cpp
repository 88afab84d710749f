#include "drill/reference_answer.h"

#include <regex>
#include <string>

#include "console/code_page_437.h"

namespace corvalin {
namespace {

// "Jn 3 16" as the Bible reads it, "Jn 3:16": people type a blank for the colon.
std::string withChapterColon(std::string_view reference) {
    static const std::regex chapterThenVerse(R"(^(.*[^0-9 ]) *([0-9]+) +([0-9]+)(.*)$)");
    std::string text(reference);
    if (text.find(':') != std::string::npos) return text;
    return std::regex_replace(text, chapterThenVerse, "$1 $2:$3$4");
}

std::string withoutBlanksInLowerCase(std::string_view text) {
    std::string plain;
    for (const char c : text) {
        if (c == ' ') continue;
        plain += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return plain;
}

}  // namespace

bool namesTheSameVerses(BibleLibrary& bible, std::string_view typed, std::string_view cardReference) {
    const std::string plainTyped = withoutBlanksInLowerCase(typed);
    if (plainTyped == withoutBlanksInLowerCase(cardReference)) return true;
    if (plainTyped.empty()) return false;
    const auto typedVerses = bible.versesNamed(cp437ToUtf8(withChapterColon(typed)));
    if (!typedVerses) return false;
    const auto cardVerses = bible.versesNamed(cp437ToUtf8(withChapterColon(cardReference)));
    return cardVerses && *typedVerses == *cardVerses;
}

}  // namespace corvalin
