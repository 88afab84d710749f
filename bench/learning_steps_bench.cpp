// The steps by which a new verse is learned (today, learn), for a verse of six lines of 70
// characters on the scripted terminal: the CPU time from a key at a step that shows the verse to
// the next step shown, its words hidden by their first letters, and the wait for the next key
// (goal: under 0.1 ms a key); and, beside it, each letter typed at the last step, from memory.

#include <algorithm>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "drill/learning_steps.h"
#include "drill/verse_words.h"
#include "full_verse.h"
#include "key_timing_terminal.h"
#include "spread.h"

namespace corvalin {
namespace {

constexpr std::size_t kShowingSteps = 4;  // the steps before the verse is typed from memory

struct KeyTimes {
    std::vector<double> steps;
    std::vector<double> letters;
};

// One card learned without a slip: a key at each step that shows the verse, then its words'
// first letters.
void learnTheVerse(KeyTimes& times) {
    bench::KeyTimingTerminal terminal;
    TextConsole console(terminal);
    const ScriptureCard card = ScriptureCard::fromTexts("Psalm 119:1", bench::fullVerse());
    terminal.type(std::string(kShowingSteps, ' '));
    for (const VerseWord& word : verseWords(card.lineFields))
        terminal.type(std::string(1, static_cast<char>(word.key)));
    const std::string packName = "BENCH.PAK";
    // The first card of a practice: nothing to take back yet.
    if (learnCard(console, {packName, DrillDirection::ReferenceToVerse}, {card.reference, card.lineFields},
                  Backspace::Refused) != Learning::Learned)
        throw std::runtime_error("the verse was not learned");
    // The last letter ends the learning, with no wait after it.
    const std::span<const double> keys = terminal.perKey();
    times.steps.insert(times.steps.end(), keys.begin(), keys.begin() + kShowingSteps);
    times.letters.insert(times.letters.end(), keys.begin() + kShowingSteps, keys.end());
}

int run() {
    constexpr int runs = 1001;
    KeyTimes times;
    for (int run = 0; run < runs; ++run) learnTheVerse(times);
    const bench::Spread steps = bench::spreadOf(times.steps);
    const bench::Spread letters = bench::spreadOf(times.letters);
    const bool met = steps.median < 0.1;
    std::printf("learning a new verse of six lines of 70 characters, CPU time a key, %d runs\n", runs);
    std::printf("%-40s median %.4f ms, 99th percentile %.4f ms, worst %.4f ms; goal under 0.1 ms: %s\n",
                "a key to the next step (steps 1 to 4)", steps.median, steps.percentile99, steps.worst,
                met ? "met" : "MISSED");
    std::printf("%-40s median %.4f ms, 99th percentile %.4f ms, worst %.4f ms\n",
                "a letter typed at step 5, from memory", letters.median, letters.percentile99, letters.worst);
    return met ? 0 : 1;
}

}  // namespace
}  // namespace corvalin

int main() {
    try {
        return corvalin::run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "learning_steps_bench: %s\n", failure.what());
        return 2;
    }
}
