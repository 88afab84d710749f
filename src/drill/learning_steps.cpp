#include "drill/learning_steps.h"

#include <algorithm>
#include <string>
#include <vector>

#include "drill/typed_recall.h"
#include "drill/verse_words.h"
#include "drill/word_mask.h"
#include "ui/frames.h"

namespace corvalin {
namespace {

constexpr int kSteps = 5;
constexpr int kStepRow = 17;  // under the question frame, where the typed drill gives its verdict
constexpr Colour kShown = Colour::LightCyan;  // a hidden word shown with ?

// The share of the words each of the steps 1 to 4 hides.
constexpr double kHiddenShare[] = {0.0, 1.0 / 3, 2.0 / 3, 1.0};

void showWordAt(TextConsole& console, const VerseWord& word, const std::string& text, Colour colour) {
    console.setColour(colour, Colour::Black);
    console.moveCursor(kFirstVerseRow + static_cast<int>(word.line),
                       kVerseColumn + static_cast<int>(word.column));
    console.write(text);
    console.setStyle(kScreenStyle);
}

// Step 1 to 4: the verse with some of its words hidden; ? shows them one by one. What the next
// key asks for.
enum class StepKey { Next, Escape, TakeBack };

StepKey showStep(TextConsole& console, const QuestionView& view, const CardTexts& card, int step,
                 Backspace backspace) {
    drawQuestion(console, view, card);
    const std::vector<VerseWord> words = verseWords(card.lineFields);
    std::vector<bool> hidden = hiddenWords(words, kHiddenShare[step - 1], seedOf(card.reference));
    for (std::size_t n = 0; n < words.size(); ++n) {
        showWordAt(console, words[n], hidden[n] ? hiddenWordText(words[n].text) : words[n].text,
                   Colour::Yellow);
    }
    writeCentred(console, kStepRow,
                 "Learning a new verse: step " + std::to_string(step) + " of " + std::to_string(kSteps));
    writeCentred(console, 23,
                 step == 1 ? " Read it aloud, then press a key:  Esc leaves it for later "
                           : " Say it, then press a key:  ? shows a word,  Esc leaves it for later ");
    console.discardTypeAhead();
    for (;;) {
        const std::optional<Key> key = questionKey(console, backspace, [&] { return console.awaitKey(); });
        if (!key) return StepKey::TakeBack;
        if (*key == keys::escape) return StepKey::Escape;
        if (*key != Key::character('?')) return StepKey::Next;
        const auto next = std::find(hidden.begin(), hidden.end(), true);
        if (next == hidden.end()) continue;
        const auto n = static_cast<std::size_t>(next - hidden.begin());
        *next = false;
        showWordAt(console, words[n], words[n].text, kShown);
    }
}

}  // namespace

Learning learnCard(TextConsole& console, const QuestionView& view, const CardTexts& card,
                   Backspace backspace) {
    for (int step = 1;;) {
        if (step < kSteps) {
            switch (showStep(console, view, card, step, backspace)) {
            case StepKey::Escape: return Learning::LeftNew;
            case StepKey::TakeBack: return Learning::TakenBack;
            case StepKey::Next: ++step; continue;
            }
        }
        drawQuestion(console, view, card);
        writeCentred(console, kStepRow, "Learning a new verse: step 5 of 5, from memory");
        console.discardTypeAhead();
        const VerseTyped typed = typeVerse(console, card, backspace);
        if (typed.takenBack) return Learning::TakenBack;
        if (typed.gaveUp) return Learning::LeftNew;
        if (typed.slips == 0) return Learning::Learned;
        // A slip: the words by their first letters once more, then from memory again.
        writeCentred(console, kStepRow,
                     std::to_string(typed.slips) + (typed.slips == 1 ? " slip" : " slips") +
                         ": once more with the first letters  (press a key)");
        if (!questionKey(console, backspace, [&] { return console.awaitKey(); })) return Learning::TakenBack;
        step = kSteps - 1;
    }
}

}  // namespace corvalin
