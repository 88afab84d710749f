// The typed drill's own work for one key, from the key to the next word shown and the wait
// for the next key, for a verse of six lines of 70 characters (goal: under 0.1 ms of CPU a
// key), on the scripted terminal. typing_pty_bench measures the whole program, ncurses' output
// included.

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "drill/question_cycle.h"
#include "drill/verse_words.h"
#include "full_verse.h"
#include "key_timing_terminal.h"
#include "shell/program.h"

namespace corvalin {
namespace {

using bench::KeyTimingTerminal;

// The CPU time of each letter key of one typed drill of the verse.
std::vector<double> typeTheVerse() {
    KeyTimingTerminal terminal;
    TextConsole console(terminal);
    Program program(console, ".");
    program.pack.name = "BENCH.PAK";
    program.drill.typed = true;
    program.pack.cards.storeCard(1, ScriptureCard::fromTexts("Psalm 119:1", bench::fullVerse()));
    program.pack.cards.cardCount = 1;
    terminal.type("1");  // the direction
    const std::vector<VerseWord> words = verseWords(program.pack.cards.verseLines[1]);
    for (const VerseWord& word : words) terminal.type(std::string(1, static_cast<char>(word.key)));
    try {
        DrillTools tools = program.drillTools();
        startDrill(tools);
    } catch (const testing::ScriptExhausted&) {
        // The grading prompt waits for a key the script does not hold.
    }
    // The first key chose the direction; the last letter also drew the grading menu.
    std::vector<double> letters(terminal.perKey().begin() + 1, terminal.perKey().end() - 1);
    return letters;
}

int run() {
    constexpr int runs = 101;
    std::vector<double> all;
    std::size_t wordCount = 0;
    for (int run = 0; run < runs; ++run) {
        const std::vector<double> keys = typeTheVerse();
        wordCount = keys.size() + 1;
        all.insert(all.end(), keys.begin(), keys.end());
    }
    std::sort(all.begin(), all.end());
    const double median = all[all.size() / 2];
    const double slowest99 = all[all.size() * 99 / 100];
    const bool met = median < 0.1;
    std::printf("corvalin drill --type: key to the next word shown, CPU time, %zu words x %d runs\n",
                wordCount, runs);
    std::printf("scripted terminal: median %.4f ms, 99th percentile %.4f ms, goal under 0.1 ms: %s\n", median,
                slowest99, met ? "met" : "MISSED");
    return met ? 0 : 1;
}

}  // namespace
}  // namespace corvalin

int main() { return corvalin::run(); }
