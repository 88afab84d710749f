/*
 * Checks the form of a typed reference and collects the book names in it. tokensOf() cuts the text
 * into tokens, and ReferenceReader walks them once from left to right, each step moving a shared
 * position past what it accepts. The first token that fits nowhere ends the reading with a message
 * quoting the reference. Separately, referencesInWords() groups command-line words into references
 * by their first characters, without checking them further.
 */
#include "bible/reference_syntax.h"

#include <cctype>
#include <optional>

namespace corvalin {
namespace {

// No book has more than 150 chapters, nor a chapter more than 176 verses.
constexpr std::size_t kLongestNumber = 3;

// Both ";" and "," become Separator, so the reader treats "6:23; 7:1" and "6:23, 7:1" alike.
enum class Kind { Word, Number, Colon, Dot, Dash, Separator };

// The text is a view into the reference, which must outlive the token.
struct Token {
    Kind kind;
    std::string_view text;
    std::size_t offset;  // in the reference
};

// Bytes above 127 count as letters, which keeps a UTF-8 name such as "Éxodo" in one word. The cast
// matters because isalpha() is undefined for negative values.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || (c & 0x80) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

Failure problem(std::string_view reference, const std::string& why) {
    return Failure::saying(FailureKind::NotUnderstood, std::string(reference) + ": " + why);
}

// Blanks yield no token, but they still show as a gap between offsets, by which book() tells "1
// Cor" from "1Cor".
Result<std::vector<Token>> tokensOf(std::string_view reference) {
    std::vector<Token> tokens;
    for (std::size_t at = 0; at < reference.size();) {
        const char c = reference[at];
        if (c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        Kind kind = Kind::Separator;
        if (isLetter(c)) {
            while (end < reference.size() && isLetter(reference[end])) ++end;
            kind = Kind::Word;
        } else if (isDigit(c)) {
            while (end < reference.size() && isDigit(reference[end])) ++end;
            kind = Kind::Number;
            // Digits are counted, not the value: 999 passes here and 0016 does not.
            if (end - at > kLongestNumber) {
                return problem(reference, std::string(reference.substr(at, end - at)) +
                                              " is past every chapter and verse");
            }
        } else if (c == ':') {
            kind = Kind::Colon;
        } else if (c == '.') {
            kind = Kind::Dot;
        } else if (c == '-') {
            kind = Kind::Dash;
        } else if (c != ';' && c != ',') {
            // The character is plain ASCII here, as isLetter() has taken all bytes above 127, so
            // quoting one byte never splits a UTF-8 character.
            return problem(reference, "no reference has a \"" + std::string(1, c) + "\"");
        }
        tokens.push_back({kind, reference.substr(at, end - at), at});
        at = end;
    }
    return tokens;
}

// Reads the tokens of one reference, passage by passage.
class ReferenceReader {
public:
    ReferenceReader(std::string_view reference, std::span<const Token> tokens)
        : reference_(reference), tokens_(tokens) {}

    // Each round takes at least one token or fails, so the loop ends. A separator may close the
    // reference ("John 3:16;"), but two in a row fail in passage(). A reference of blanks gives an
    // empty list, not a failure. The list is moved out, so a reader serves one call.
    Result<std::vector<std::string>> books() {
        while (at_ < tokens_.size()) {
            if (auto failure = passage()) return *failure;
            if (at_ == tokens_.size()) break;
            if (!isAt(Kind::Separator)) return leftOver();
            ++at_;
        }
        return std::move(books_);
    }

private:
    bool isAt(Kind kind, std::size_t ahead = 0) const {
        return at_ + ahead < tokens_.size() && tokens_[at_ + ahead].kind == kind;
    }

    // A book and its numbers, or numbers alone, and the end of a range after a dash.
    std::optional<Failure> passage() {
        // The book is tried first, because numbers() would take the 1 of "1 Cor" for a chapter.
        const bool hasBook = book();
        const bool hasNumbers = numbers();
        if (!hasBook && !hasNumbers) return leftOver();
        if (!isAt(Kind::Dash)) return std::nullopt;
        // "Ps -23" is no range from the start of the book.
        if (!hasNumbers && isAt(Kind::Number, 1)) return leftOver();
        ++at_;
        // Either may be absent after the dash, so the results are not looked at: "Gen 1:1-2:3" has
        // no second book, while "Gen 1:1-Exod 2:3" adds Exod to the list.
        book();
        numbers();
        return std::nullopt;
    }

    // A book's name, "1 Cor.", "Song of Solomon", kept for the list of books.
    bool book() {
        const std::size_t start = at_;
        // A single digit belongs to the name only with a word right after it; otherwise it is left
        // for numbers() to read.
        if (isAt(Kind::Number) && tokens_[at_].text.size() == 1 && isAt(Kind::Word, 1)) ++at_;
        if (!isAt(Kind::Word)) {
            at_ = start;
            return false;
        }
        std::string name(tokens_[start].text);
        for (std::size_t i = start + 1; i < tokens_.size(); ++i) {
            if (tokens_[i].kind == Kind::Dot) continue;
            if (tokens_[i].kind != Kind::Word) break;
            // Keeps the typed spacing after a book number: in "1Cor" the word starts at offset 1,
            // where the 1 ends, so no blank is added. Other words are joined by one blank.
            const bool joined = tokens_[i].offset == tokens_[i - 1].offset + tokens_[i - 1].text.size() &&
                                tokens_[i - 1].kind == Kind::Number;
            name += (joined ? "" : " ") + std::string(tokens_[i].text);
            at_ = i;
        }
        // at_ stands on the last word of the name, since dots do not move it in the loop. This
        // steps past that word, and the dots after it go next, so "Jn. 3:16" continues at the 3.
        ++at_;
        while (isAt(Kind::Dot)) ++at_;
        books_.push_back(std::move(name));
        return true;
    }

    // "3", "3:16" or "3.16".
    bool numbers() {
        if (!isAt(Kind::Number)) return false;
        ++at_;
        // The sign is taken only together with a number after it. In "John 3:-16" the colon stays,
        // and leftOver() reports it.
        if ((isAt(Kind::Colon) || isAt(Kind::Dot)) && isAt(Kind::Number, 1)) at_ += 2;
        return true;
    }

    // What stands at the token where the reference stops making sense.
    Failure leftOver() const {
        if (at_ == tokens_.size()) return problem(reference_, "it ends too soon");
        std::size_t sign = at_;
        // Looks past the colon in "3:-16" so that the message names -16 as the wrong number,
        // instead of quoting the rest from the colon on.
        if ((isAt(Kind::Colon) || isAt(Kind::Dot)) && isAt(Kind::Dash, 1)) ++sign;
        if (tokens_[sign].kind == Kind::Dash && sign + 1 < tokens_.size() &&
            tokens_[sign + 1].kind == Kind::Number) {
            return problem(reference_, "-" + std::string(tokens_[sign + 1].text) + " is no chapter or verse");
        }
        return problem(reference_, "\"" + std::string(reference_.substr(tokens_[at_].offset)) +
                                       "\" is not part of a reference");
    }

    std::string_view reference_;
    std::span<const Token> tokens_;
    // The first token not yet taken; book() and numbers() leave it unchanged when they return
    // false.
    std::size_t at_ = 0;
    std::vector<std::string> books_;
};

bool beginsWithBook(std::string_view word) {
    if (word.empty()) return false;
    if (isLetter(word[0])) return true;
    // "1Cor", "1 Cor"
    return word.size() > 1 && isDigit(word[0]) &&
           (isLetter(word[1]) || (word[1] == ' ' && word.size() > 2 && isLetter(word[2])));
}

}  // namespace

Result<std::vector<std::string>> booksOfReference(std::string_view reference) {
    if (reference.size() > longestReference) {
        return Failure::saying(FailureKind::NotUnderstood, "a reference of " +
                                                               std::to_string(reference.size()) +
                                                               " characters is longer than any (at most " +
                                                               std::to_string(longestReference) + ")");
    }
    // The reader holds only a span of these tokens, so they must stay alive until books() returns;
    // the names it gives are strings of their own.
    const Result<std::vector<Token>> tokens = tokensOf(reference);
    if (!tokens) return tokens.failure();
    return ReferenceReader(reference, *tokens).books();
}

std::vector<std::string> referencesInWords(std::span<const std::string> words) {
    std::vector<std::string> references;
    bool afterBookNumber = false;  // the word before was the 1 of 1 Cor
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone 1 to 4 starts a reference only when the next word begins with a letter, so the 3
        // in the words John 3 stays a chapter.
        const bool bookNumber = word.size() == 1 && word[0] >= '1' && word[0] <= '4' &&
                                i + 1 < words.size() && !words[i + 1].empty() && isLetter(words[i + 1][0]);
        // For the words 1, Cor, 13:4 the 1 opens a reference, Cor joins it because afterBookNumber
        // is set, and 13:4 joins as it begins no book. The empty check comes first so that back()
        // below has an element.
        if (references.empty() || bookNumber || (beginsWithBook(word) && !afterBookNumber)) {
            references.push_back(word);
        } else {
            references.back() += ' ' + word;
        }
        afterBookNumber = bookNumber;
    }
    return references;
}

}  // namespace corvalin
