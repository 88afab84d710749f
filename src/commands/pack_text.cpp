#include "commands/pack_text.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <optional>

#include "commands/html_lines.h"
#include "console/code_page_437.h"
#include "console/line_wrapping.h"
#include "console/utf8.h"
#include "packs/pack_characters.h"

namespace corvalin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutTrailing(std::string_view text, std::string_view characters) {
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::string_view trimmed(std::string_view text) {
    text = withoutTrailing(text, " ");
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// Code page 437 text in UTF-8 without the blanks around it.
std::string trimmedUtf8(std::string_view cp437Text) {
    const std::string text = cp437ToUtf8(cp437Text);
    return std::string(trimmed(text));
}

// The first line of the tab-separated form as Anki reads it.
constexpr std::string_view kTsvSeparatorHeader = "#separator:tab";

// Whether a header line of the tab-separated form says that its fields are HTML, key and value in
// any case, as Anki reads it.
bool saysHtml(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    return ::strcasecmp(std::string(trimmed(line.substr(1, colon - 1))).c_str(), "html") == 0 &&
           ::strcasecmp(std::string(trimmed(line.substr(colon + 1))).c_str(), "true") == 0;
}

// A line of the two fields of a card. A field that a CSV reader would read otherwise than it
// stands is put in quotes, its quotes doubled: one whose first quote would open quoting, and a
// reference whose "#" would make the line a comment; every field with a quote when
// `quoteEveryQuote`.
std::string tsvRecord(const std::string& reference, const std::string& verse, bool quoteEveryQuote) {
    const auto field = [&](const std::string& value, bool first) {
        const bool quote = value.starts_with('"') || (first && value.starts_with('#')) ||
                           (quoteEveryQuote && value.find('"') != std::string::npos);
        if (!quote) return value;
        std::string quoted = "\"";
        for (const char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + '"';
    };
    return field(reference, true) + '\t' + field(verse, false) + '\n';
}

// A field that is wholly one quoted field, as the bare form writes one that a CSV reader would
// misread, unquoted; nothing for any other. A verse written bare before the bare form quoted
// anything may begin with a quote that it never closes: that one stands as it is.
std::optional<std::string> unquotedWhole(std::string_view field) {
    if (field.size() < 2 || !field.starts_with('"') || !field.ends_with('"')) return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        if (field[i] == '"') {
            if (field[i + 1] != '"' || i + 2 == field.size()) return std::nullopt;
            ++i;
        }
        value += field[i];
    }
    return value;
}

// The fields of a record of the tab-separated form, quoted fields unquoted: as CSV does when
// `quoting`, else only those wholly quoted (the bare form); nothing while a quoted field has not
// ended.
std::optional<std::vector<std::string>> tsvFields(std::string_view record, bool quoting) {
    std::vector<std::string> fields(1);
    bool inQuotes = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (inQuotes) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < record.size() && record[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (quoting && c == '"' && fields.back().empty()) {
            inQuotes = true;
        } else if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (inQuotes) return std::nullopt;
    if (!quoting) {
        for (std::string& field : fields) {
            if (std::optional<std::string> value = unquotedWhole(field)) field = std::move(*value);
        }
    }
    return fields;
}

bool onlyDots(std::string_view text) { return text.find_first_not_of('.') == std::string_view::npos; }

// A line of a card as it is written: empty lines and lines of dots take one dot more.
std::string writtenLine(std::string_view cp437Text) {
    std::string line(withoutTrailing(cp437ToUtf8(cp437Text), " "));
    if (onlyDots(line)) line += '.';
    return line;
}

std::vector<std::string_view> shownLines(const ScriptureCard& card) {
    std::vector<std::string_view> lines;
    for (const std::string& field : card.lineFields) lines.push_back(shownLineText(field));
    return lines;
}

// The verse lines of a card as UTF-8 without the blanks around them, down to the last with text.
std::vector<std::string> verseLines(const ScriptureCard& card) {
    std::vector<std::string> lines;
    for (const std::string_view line : shownLines(card)) lines.push_back(trimmedUtf8(line));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

ScriptureCard TextCardDraft::card() const {
    std::array<std::string, ScriptureCard::lineCount> texts;
    std::copy_n(lines.begin(), std::min(lines.size(), texts.size()), texts.begin());
    return ScriptureCard::fromTexts(reference, texts);
}

void PackTextReader::readLine(std::string_view line) {
    ++number_;
    if (number_ == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    if (form_ == Form::NotKnown && !withoutTrailing(line, " \t\r").empty()) {
        if (line.starts_with(kTsvSeparatorHeader)) {
            form_ = Form::QuotedTsv;
        } else {
            form_ = line.find('\t') != std::string_view::npos ? Form::BareTsv : Form::Text;
        }
    }
    if (form_ != Form::Text) {
        readTsvLine(line);
    } else {
        readTextLine(line);
    }
}

void PackTextReader::readTextLine(std::string_view line) {
    line = withoutTrailing(withoutTrailing(line, "\r"), " \t");
    if (line.empty()) {
        finishCard();
        return;
    }
    if (onlyDots(line)) line.remove_suffix(1);  // the text form's own escape (writtenLine)
    const bool startsCard = !draft_;
    // The rest of a verse already too long changes nothing: it is not looked into.
    if (!startsCard && draft_->overflowReported) return;
    if (startsCard) {
        beginCard(line);
        return;
    }
    const std::optional<std::string> bytes = packLine(line);
    if (bytes) addVerseLine(*bytes);
}

void PackTextReader::readTsvLine(std::string_view line) {
    if (openRecord_.empty()) {
        line = withoutTrailing(line, "\r");
        if (form_ == Form::QuotedTsv && cardsBegun_ == 0 && line.starts_with('#') && saysHtml(line))
            html_ = true;
        if (withoutTrailing(line, " \t").empty() || line.starts_with('#')) return;
        recordStart_ = number_;
    } else {
        openRecord_ += '\n';
    }
    openRecord_ += line;
    const std::optional<std::vector<std::string>> fields = tsvFields(openRecord_, form_ == Form::QuotedTsv);
    if (!fields) return;  // a quoted field goes on
    openRecord_.clear();
    const std::size_t lineNumber = number_;
    number_ = recordStart_;
    beginCard(withoutTrailing(html_ ? htmlUnescaped(fields->front()) : fields->front(), " "));
    if (fields->size() > 1 && !withoutTrailing((*fields)[1], " ").empty()) {
        std::vector<std::string> lines = html_ ? linesOfHtml((*fields)[1]) : std::vector{(*fields)[1]};
        if (!html_) std::ranges::replace(lines.front(), '\n', ' ');
        for (const std::string& verseLine : lines) {
            if (draft_->overflowReported) break;
            if (const std::optional<std::string> bytes = packLine(withoutTrailing(verseLine, " ")))
                addVerseLine(*bytes);
        }
    }
    finishCard();
    number_ = lineNumber;
}

void PackTextReader::beginCard(std::string_view reference) {
    draft_.emplace();
    if (++cardsBegun_ == ScriptureCard::maxCards + 1) {
        problem("a pack holds at most " + std::to_string(ScriptureCard::maxCards) + " cards");
    }
    const std::optional<std::string> bytes = packLine(reference);
    if (!bytes) return;
    if (bytes->size() > ScriptureCard::referenceLength) {
        problem("the reference has " + std::to_string(bytes->size()) + " characters; at most " +
                std::to_string(ScriptureCard::referenceLength) + " fit");
    }
    draft_->reference = *bytes;
}

void PackTextReader::skipOverlongLine(std::size_t limit) {
    ++number_;
    if (!draft_) draft_.emplace();
    problem("the line is longer than " + std::to_string(limit) + " bytes");
}

bool PackTextReader::done() const {
    return cardsBegun_ > ScriptureCard::maxCards || result_.problems.size() >= maxProblems;
}

PackFromText PackTextReader::finish() {
    finishCard();
    if (result_.cards.empty() && result_.problems.empty()) {
        result_.problems.push_back({0, "holds no cards"});
    }
    if (!openRecord_.empty()) {
        number_ = recordStart_;
        problem("a quoted field has no end");
    }
    result_.stoppedEarly = result_.problems.size() >= maxProblems;
    return std::move(result_);
}

std::optional<std::string> PackTextReader::packLine(std::string_view line) {
    const std::optional<std::u32string> characters = decodeUtf8(line);
    if (!characters) {
        problem("not valid UTF-8");
        return std::nullopt;
    }
    Result<std::string> converted = packTextFromUnicode(*characters);
    if (!converted) {
        problem(converted.failure().what());
        return std::nullopt;
    }
    return std::move(*converted);
}

void PackTextReader::addVerseLine(const std::string& bytes) {
    const auto wrapped = wrapAtBlanks(bytes, ScriptureCard::lineTextLength);
    if (!wrapped) {
        problem("a word longer than " + std::to_string(ScriptureCard::lineTextLength) +
                " characters cannot be wrapped");
        return;
    }
    draft_->lines.insert(draft_->lines.end(), wrapped->begin(), wrapped->end());
    if (draft_->lines.size() > ScriptureCard::lineCount) {
        // The lines past the sixth are not kept: a long text must not grow without end.
        draft_->overflowReported = true;
        draft_->lines.resize(ScriptureCard::lineCount);
        problem("the verse needs more than " + std::to_string(ScriptureCard::lineCount) + " lines of " +
                std::to_string(ScriptureCard::lineTextLength) + " characters");
    }
}

void PackTextReader::finishCard() {
    // Past the most a pack holds, cards are only counted.
    if (draft_ && result_.cards.size() < static_cast<std::size_t>(ScriptureCard::maxCards)) {
        result_.cards.push_back(draft_->card());
    }
    draft_.reset();
}

void PackTextReader::problem(std::string message) {
    if (result_.problems.size() < maxProblems) result_.problems.push_back({number_, std::move(message)});
}

std::string packToText(std::span<const ScriptureCard> cards) {
    std::string text;
    for (const ScriptureCard& card : cards) {
        if (!text.empty()) text += '\n';
        text += writtenLine(card.reference) + '\n';
        const std::vector<std::string_view> lines = shownLines(card);
        std::size_t count = lines.size();
        while (count > 0 && writtenLine(lines[count - 1]) == ".") --count;
        for (std::size_t i = 0; i < count; ++i) text += writtenLine(lines[i]) + '\n';
    }
    return text;
}

std::string packToAnkiTsv(std::span<const ScriptureCard> cards, std::string_view deck) {
    // No #columns: Anki gives named columns to the fields of those names, and Basic's are Front
    // and Back, so that the verse would go to the tags. Unnamed, they fill the fields in order.
    std::string text = std::string(kTsvSeparatorHeader) +
                       "\n#html:true\n#notetype:Basic\n#deck:" + std::string(deck) + "\n#tags:corvalin\n";
    for (const ScriptureCard& card : cards)
        text += tsvRecord(htmlEscaped(trimmedUtf8(card.reference)), htmlOfLines(verseLines(card)), true);
    return text;
}

std::string packToBareTsv(std::span<const ScriptureCard> cards) {
    std::string text;
    for (const ScriptureCard& card : cards) {
        std::string verse;
        for (const std::string& line : verseLines(card)) {
            if (line.empty()) continue;
            if (!verse.empty()) verse += ' ';
            verse += line;
        }
        text += tsvRecord(trimmedUtf8(card.reference), verse, false);
    }
    return text;
}

PackFromText packFromText(std::string_view text) {
    PackTextReader reader;
    while (!text.empty() && !reader.done()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        reader.readLine(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return reader.finish();
}

}  // namespace corvalin
