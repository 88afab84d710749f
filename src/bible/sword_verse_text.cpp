#include "bible/sword_verse_text.h"

#include <swmodule.h>
#include <versekey.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace corvalin {
namespace {

// Some modules put a note straight between two words, "God<note>...</note>created", where
// the translation has a blank; but just as often before punctuation, "gerahs<note/>);". So a
// mark goes where each note ends, and once SWORD has taken the notes out, each mark becomes a
// blank or nothing by the text on either side. U+E000 is for private use: no text has it.
constexpr std::string_view kNoteEnd = "</note>";
constexpr std::string_view kNoteMark = "\xEE\x80\x80";

// Needs no blank after it.
constexpr std::array<std::string_view, 11> kOpening = {" ",      "\n",     "\t",     "(",      "[", "{",
                                                       "\u201C", "\u2018", "\u2014", "\u2013", "-"};
// Needs no blank before it.
constexpr std::array<std::string_view, 20> kClosing = {
    " ", "\n", "\t", ",", ".", ";",      ":",      "!",      "?",      ")",
    "]", "}",  "\"", "'", "-", "\u201D", "\u2019", "\u2014", "\u2013", "\u2026"};

// Some modules made from USFM keep a marker of it in the text: "by my name \nd JEHOVAH".
// A marker is a backslash, a letter and letters or digits, then a blank or "*" that ends it.
std::string withoutUsfmMarkers(std::string_view text) {
    std::string kept;
    for (std::size_t backslash; (backslash = text.find('\\')) != std::string_view::npos;) {
        std::size_t end = backslash + 1;
        while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
        const bool isMarker = end > backslash + 1 &&
                              std::isalpha(static_cast<unsigned char>(text[backslash + 1])) &&
                              end < text.size() && (text[end] == ' ' || text[end] == '*');
        kept.append(text.substr(0, isMarker ? backslash : end));
        text.remove_prefix(isMarker ? end + 1 : end);
    }
    return kept.append(text);
}

std::string joinedAtNoteMarks(std::string_view text) {
    std::string joined;
    for (std::size_t mark; (mark = text.find(kNoteMark)) != std::string_view::npos;) {
        joined.append(text.substr(0, mark));
        text.remove_prefix(mark + kNoteMark.size());
        const auto before = [&](std::string_view opening) { return joined.ends_with(opening); };
        const auto after = [&](std::string_view closing) { return text.starts_with(closing); };
        const bool betweenWords = !joined.empty() && !std::ranges::any_of(kOpening, before) &&
                                  !text.empty() && !text.starts_with(kNoteMark) &&
                                  !std::ranges::any_of(kClosing, after);
        if (betweenWords) joined += ' ';
    }
    return joined.append(text);
}

// Some modules leave out the blank after a quotation that ends in punctuation:
// "righteousness."Then", "Omega,"says". A quotation mark after punctuation closes a quotation,
// so a letter right after it begins the next word.
std::string withBlanksAfterClosingQuotes(std::string_view text) {
    std::string spaced;
    for (std::size_t i = 0; i < text.size(); ++i) {
        spaced += text[i];
        for (const std::string_view quote : {std::string_view("\""), std::string_view("\u201D")}) {
            const std::size_t end = i + 1;
            const bool closes =
                end >= quote.size() && text.substr(end - quote.size(), quote.size()) == quote &&
                end - quote.size() > 0 &&
                std::string_view(".,!?;:").find(text[end - quote.size() - 1]) != std::string_view::npos;
            if (closes && end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
                spaced += ' ';
        }
    }
    return spaced;
}

}  // namespace

char NoteEndMarks::processText(sword::SWBuf& text, const sword::SWKey*, const sword::SWModule*) {
    std::string_view rest(text.c_str(), text.length());
    std::string marked;
    for (std::size_t end; (end = rest.find(kNoteEnd)) != std::string_view::npos;) {
        marked.append(rest.substr(0, end + kNoteEnd.size())).append(kNoteMark);
        rest.remove_prefix(end + kNoteEnd.size());
    }
    text = marked.append(rest).c_str();
    return 0;
}

std::string plainVerseText(sword::SWModule& module, const sword::VerseKey& verse) {
    module.setKey(verse);
    return withBlanksAfterClosingQuotes(withoutUsfmMarkers(joinedAtNoteMarks(module.renderText().c_str())));
}

}  // namespace corvalin
