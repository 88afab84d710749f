// The drill's work from the grade key of the last but one card to the last card's question
// waiting for its key, for a 120-card pack and a 3-card pack in one run. The wait before a
// question must not grow with the pack. The 120-card pack once more with every grade written
// to a review log on the disk: writing a grade must cost less than 1 ms.
//
// The program runs on the scripted terminal, which passes pauses at once. That is right here:
// the short pause after each draw waits in the kernel without using the CPU, so what is left
// to measure is the CPU time of grading, drawing the next card and drawing its question.

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "drill/question_cycle.h"
#include "shell/program.h"
#include "support/scripted_terminal.h"
#include "thread_cpu_time.h"

namespace corvalin {
namespace {

using bench::threadCpuMilliseconds;

// Reads the CPU clock when it hands out a chosen key, and again at the next wait without a
// time limit: the program waiting for the person.
class TimingTerminal : public testing::ScriptedTerminal {
public:
    explicit TimingTerminal(std::size_t clockedKey) : clockedKey_(clockedKey) {}

    std::optional<Key> waitForKey(std::optional<std::chrono::milliseconds> timeout) override {
        if (!timeout && keysHandedOut_ == clockedKey_ && !stoppedAt_) stoppedAt_ = threadCpuMilliseconds();
        std::optional<Key> key = ScriptedTerminal::waitForKey(timeout);
        if (key && ++keysHandedOut_ == clockedKey_) startedAt_ = threadCpuMilliseconds();
        return key;
    }

    double elapsedMilliseconds() const { return *stoppedAt_ - startedAt_; }

private:
    std::size_t clockedKey_;
    std::size_t keysHandedOut_ = 0;
    double startedAt_ = 0;
    std::optional<double> stoppedAt_;
};

// One drill of a loaded pack of `cards` cards in REFERENCE to VERSE, every card graded 1.
double lastQuestionMilliseconds(int cards, unsigned seed,
                                const std::optional<std::filesystem::path>& database = std::nullopt) {
    // Keys: the direction, then a key for each question and a grade for each card.
    TimingTerminal terminal(1 + 2 * (cards - 1));
    TextConsole console(terminal);
    Program program(console, ".");
    program.draws.seed(seed);
    program.pack.name = "BENCH.PAK";
    if (database) program.progress = ProgressKeeper(ProgressKeeper::Place{*database, {}, {}, {}});
    for (int n = 1; n <= cards; ++n) {
        std::array<std::string, ScriptureCard::lineCount> lines;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            lines[line] = "verse " + std::to_string(n) + ", line " + std::to_string(line + 1);
        }
        program.pack.cards.storeCard(n, ScriptureCard::fromTexts("Psalm 119:" + std::to_string(n), lines));
    }
    program.pack.cards.cardCount = static_cast<std::int16_t>(cards);
    terminal.type("1");
    for (int n = 1; n <= cards; ++n) terminal.type(" 1");
    try {
        DrillTools tools = program.drillTools();
        startDrill(tools);
    } catch (const testing::ScriptExhausted&) {
        // The end screen waits for a key the script does not hold.
    }
    return terminal.elapsedMilliseconds();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int run() {
    constexpr int runs = 301;
    std::string folder = (std::filesystem::temp_directory_path() / "corvalin-drill-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) return 1;
    const std::filesystem::path database = std::filesystem::path(folder) / "progress.sqlite3";
    std::vector<double> small;
    std::vector<double> large;
    std::vector<double> logged;
    for (int run = 0; run < runs; ++run) {  // interleaved, so that all meet the same machine
        small.push_back(lastQuestionMilliseconds(3, run));
        large.push_back(lastQuestionMilliseconds(120, run));
        logged.push_back(lastQuestionMilliseconds(120, run, database));
    }
    std::filesystem::remove_all(folder);
    const double smallMedian = median(small);
    const double largeMedian = median(large);
    const double loggedMedian = median(logged);
    const double ratio = largeMedian / smallMedian;
    const bool smallMet = smallMedian < 5.0;
    const bool largeMet = largeMedian < 5.0;
    const bool ratioMet = ratio < 1.5;
    const bool loggingMet = loggedMedian - largeMedian < 1.0;

    std::printf("corvalin drill: grade key to the last card's question, CPU time, median of %d runs\n", runs);
    std::printf("(scripted terminal: the pause after the draw waits without CPU and is left out)\n");
    std::printf("%-34s %-12s %-12s %s\n", "measure", "value", "goal", "");
    std::printf("%-34s %8.4f ms  %-12s %s\n", "3-card pack", smallMedian, "under 5 ms",
                smallMet ? "met" : "MISSED");
    std::printf("%-34s %8.4f ms  %-12s %s\n", "120-card pack", largeMedian, "under 5 ms",
                largeMet ? "met" : "MISSED");
    std::printf("%-34s %8.3f     %-12s %s\n", "ratio 120-card to 3-card", ratio, "under 1.5",
                ratioMet ? "met" : "MISSED");
    std::printf("%-34s %8.4f ms  %-12s %s\n", "120-card pack, grades logged", loggedMedian, "+ under 1 ms",
                loggingMet ? "met" : "MISSED");
    return smallMet && largeMet && ratioMet && loggingMet ? 0 : 1;
}

}  // namespace
}  // namespace corvalin

int main() { return corvalin::run(); }
