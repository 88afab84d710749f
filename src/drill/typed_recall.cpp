#include "drill/typed_recall.h"

#include <algorithm>
#include <string>
#include <vector>

#include "drill/reference_answer.h"
#include "drill/verse_words.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

constexpr Colour kRight = Colour::Yellow;  // the drill's own colour
constexpr Colour kWrong = Colour::LightRed;
constexpr Colour kHint = Colour::LightCyan;
constexpr Colour kGivenUp = Colour::Red;

// Under the question frame, above the grading frame.
constexpr int kVerdictRow = 17;
constexpr int kAnswerRow = 16;
constexpr int kAnswerColumn = 20;
constexpr std::size_t kLongestReference = 40;

// How a typed answer went, and what the screen says of it.
struct Typed {
    TypedAnswer answer;
    std::string verdict;
};

void showWord(TextConsole& console, const VerseWord& word, Colour colour) {
    console.setColour(colour, Colour::Black);
    console.moveCursor(kFirstVerseRow + static_cast<int>(word.line),
                       kVerseColumn + static_cast<int>(word.column));
    console.write(word.text);
}

// What Enter takes, in words: "Hard: 1 slip, Enter takes it".
std::string proposal(const TypedAnswer& answer) { return proposalText(answer) + ", Enter takes it"; }

Typed verseVerdict(const VerseTyped& typed) {
    const TypedAnswer answer{typed.slips, false};
    return {answer, std::to_string(typed.right) + " of " + std::to_string(typed.right + typed.slips) +
                        " words:  " + proposal(answer)};
}

// The reference typed on one line, then the card's in its place.
Typed typeReference(TextConsole& console, BibleLibrary& bible, const CardTexts& card) {
    writeCentred(console, 23, " Type the reference, then Enter:  Esc gives up ");
    console.moveCursor(kAnswerRow, kAnswerColumn);
    const std::optional<std::string> typed = console.readLine("Reference: ", kLongestReference);
    const bool right = typed && namesTheSameVerses(bible, *typed, card.reference);
    if (typed) {
        console.setColour(right ? kRight : kWrong, Colour::Black);
        console.moveCursor(kAnswerRow, kAnswerColumn + 11);
        console.write(*typed);
    }
    console.setStyle(kScreenStyle);
    writeReference(console, card);
    const TypedAnswer answer{right ? 0 : 1, true};
    return {answer, proposal(answer)};
}

}  // namespace

VerseTyped typeVerse(TextConsole& console, const CardTexts& card, Backspace backspace) {
    writeCentred(console, 23, " Type the first letter of each word:  ? shows a word,  Esc gives up ");
    const std::vector<VerseWord> words = verseWords(card.lineFields);
    VerseTyped typed;
    std::size_t next = 0;
    // Punctuation standing alone goes with the word before it.
    const auto showLoose = [&] {
        while (next < words.size() && words[next].key == 0) showWord(console, words[next++], kRight);
    };
    showLoose();
    const std::size_t firstWord = next;
    while (next < words.size()) {
        // What is typed cannot be taken back: in a practice, Backspace after a word is refused.
        const Backspace now =
            next == firstWord || backspace == Backspace::AnyKey ? backspace : Backspace::Refused;
        const std::optional<Key> read = questionKey(console, now, [&] { return console.awaitKey(); });
        if (!read) {
            typed.takenBack = true;
            return typed;
        }
        const Key key = *read;
        Colour colour;
        if (key == keys::escape) {
            for (; next < words.size(); ++next) {
                showWord(console, words[next], kGivenUp);
                if (words[next].key != 0) ++typed.slips;
            }
            typed.gaveUp = true;
            break;
        }
        if (key == Key::character('?')) {
            colour = kHint;
            ++typed.slips;
        } else if (typesWord(words[next], key)) {
            colour = kRight;
            ++typed.right;
        } else if (!key.isExtended() && key.code() > ' ') {
            colour = kWrong;
            ++typed.slips;
        } else {
            continue;  // a blank, Enter or a cursor key types nothing
        }
        showWord(console, words[next++], colour);
        showLoose();
    }
    return typed;
}

bool hasWordsToType(const CardTexts& card) {
    const std::vector<VerseWord> words = verseWords(card.lineFields);
    return std::ranges::any_of(words, [](const VerseWord& word) { return word.key != 0; });
}

AskedCard askTyped(TextConsole& console, BibleLibrary& bible, const QuestionView& view, const CardTexts& card,
                   std::int16_t left, const Answered& answered, Backspace backspace) {
    for (;; backspace = backspaceAskedAgain(backspace)) {
        drawQuestion(console, view, card);
        console.discardTypeAhead();
        std::optional<Typed> typed;
        if (view.direction == DrillDirection::ReferenceToVerse) {
            const VerseTyped verse = typeVerse(console, card, backspace);
            if (verse.takenBack) return {{}, true};
            typed = verseVerdict(verse);
        } else {
            typed = typeReference(console, bible, card);
        }
        console.moveCursor(23, 1);
        console.writeSpaces(Screen::columns);
        writeCentred(console, kVerdictRow, typed->verdict);
        drawGradingMenu(console);
        console.discardTypeAhead();
        showVersesLeft(console, left);
        const std::optional<Response> response = readGrade(console, typed->answer);
        if (!response) return {};
        const Grade grade = answered(*response);
        if (grade != Grade::InstantReview) return {grade};
    }
}

}  // namespace corvalin
