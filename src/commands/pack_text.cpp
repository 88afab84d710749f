#include "commands/pack_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "commands/line_wrapping.h"
#include "commands/pack_characters.h"
#include "console/code_page_437.h"
#include "console/utf8.h"

namespace corvalin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutTrailing(std::string_view text, std::string_view characters) {
    return text.substr(0, text.find_last_not_of(characters) + 1);
}

// Code page 437 text in UTF-8 without the blanks around it.
std::string trimmedUtf8(std::string_view cp437Text) {
    const std::string text = cp437ToUtf8(cp437Text);
    const std::string_view kept = withoutTrailing(text, " ");
    return std::string(kept.substr(std::min(kept.find_first_not_of(' '), kept.size())));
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

// A card being read: its reference and the lines gathered so far.
struct CardDraft {
    std::string reference;
    std::vector<std::string> lines;
    bool overflowReported = false;

    ScriptureCard card() const {
        std::array<std::string, ScriptureCard::lineCount> texts;
        std::copy_n(lines.begin(), std::min(lines.size(), texts.size()), texts.begin());
        return ScriptureCard::fromTexts(reference, texts);
    }
};

class TextReader {
public:
    PackFromText read(std::string_view text) {
        if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
        std::size_t number = 0;
        while (!text.empty()) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            readLine(++number, text.substr(0, end));
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        finishCard();
        if (result_.cards.empty() && result_.problems.empty()) problem(0, "holds no cards");
        return std::move(result_);
    }

private:
    void readLine(std::size_t number, std::string_view line) {
        line = withoutTrailing(withoutTrailing(line, "\r"), " \t");
        if (line.empty()) {
            finishCard();
            return;
        }
        const bool startsCard = !draft_;
        if (startsCard) {
            draft_.emplace();
            if (++cardsBegun_ == ScriptureCard::maxCards + 1) {
                problem(number, "a pack holds at most " + std::to_string(ScriptureCard::maxCards) + " cards");
            }
        }
        const std::optional<std::string> bytes = packLine(number, line);
        if (!bytes) return;
        if (startsCard) {
            if (bytes->size() > ScriptureCard::referenceLength) {
                problem(number, "the reference has " + std::to_string(bytes->size()) +
                                    " characters; at most " + std::to_string(ScriptureCard::referenceLength) +
                                    " fit");
            }
            draft_->reference = *bytes;
        } else {
            addVerseLine(number, *bytes);
        }
    }

    // The line in code page 437, with its dot taken back; nothing (and a problem) if it has none.
    std::optional<std::string> packLine(std::size_t number, std::string_view line) {
        if (onlyDots(line)) line.remove_suffix(1);
        const std::optional<std::u32string> characters = decodeUtf8(line);
        if (!characters) {
            problem(number, "not valid UTF-8");
            return std::nullopt;
        }
        PackText converted = packTextFromUnicode(*characters);
        if (converted.problem) {
            problem(number, *converted.problem);
            return std::nullopt;
        }
        return std::move(converted.bytes);
    }

    void addVerseLine(std::size_t number, const std::string& bytes) {
        const auto wrapped = wrapAtBlanks(bytes, ScriptureCard::lineTextLength);
        if (!wrapped) {
            problem(number, "a word longer than " + std::to_string(ScriptureCard::lineTextLength) +
                                " characters cannot be wrapped");
            return;
        }
        draft_->lines.insert(draft_->lines.end(), wrapped->begin(), wrapped->end());
        if (draft_->lines.size() > ScriptureCard::lineCount && !draft_->overflowReported) {
            draft_->overflowReported = true;
            problem(number, "the verse needs more than " + std::to_string(ScriptureCard::lineCount) +
                                " lines of " + std::to_string(ScriptureCard::lineTextLength) + " characters");
        }
    }

    void finishCard() {
        if (draft_) result_.cards.push_back(draft_->card());
        draft_.reset();
    }

    void problem(std::size_t line, std::string message) {
        result_.problems.push_back({line, std::move(message)});
    }

    PackFromText result_;
    std::optional<CardDraft> draft_;
    int cardsBegun_ = 0;
};

}  // namespace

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

std::string packToTsv(std::span<const ScriptureCard> cards) {
    std::string text;
    for (const ScriptureCard& card : cards) {
        std::string verse;
        for (const std::string_view line : shownLines(card)) {
            const std::string shown = trimmedUtf8(line);
            if (shown.empty()) continue;
            if (!verse.empty()) verse += ' ';
            verse += shown;
        }
        text += trimmedUtf8(card.reference) + '\t' + verse + '\n';
    }
    return text;
}

PackFromText packFromText(std::string_view text) { return TextReader().read(text); }

}  // namespace corvalin
